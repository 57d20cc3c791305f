#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/math/Vec3.h"
#include "platform/rx/Disposable.h"
#include "platform/scene/Ref.h"

namespace lb {
class Transform;
}

namespace lb::game {
class BotInput;
class Pass;
}  // namespace lb::game

namespace lb::testing {

// What the bots of a race did, frame by frame, and how the race's bus events nested. Every
// watched event is bracketed: the journal's first handler of the event runs before the level's
// handlers (it subscribes before the level loads) and opens the bracket, its last one runs after
// them (it subscribes once the level has loaded) and closes it, so what the level publishes from
// inside a handler is recorded one level deeper.
class BotJournal {
 public:
  enum class Kind {
    Event,     // a bus event opened; subject: its name and what it names; depth: how nested
    EventEnd,  // its publication returned
    State,     // the bot's state changed; subject: the new state's type
    Collect,   // balls came into the bot's backpack; value: how many this frame
    AtCannon,  // the bot took its stand at its cannon; spot: metres from the bot to the operating spot
    Shot,      // a ball left the bot's cannon; aim: degrees between the cannon's heading and its
               // target, flat
    Stage,     // the bot's stage changed; value: its position
    Crossed,   // the bot walked past the far end of the bridge named in subject
    Teleport,  // the bot was carried away; subject: the nearest teleport point; flag: within 1 m
  };

  struct Entry {
    Kind kind;
    std::int64_t frame;  // frame counter of the frame it happened in
    double realTime;     // unscaled seconds of the run
    int depth = 0;
    std::string bot;  // the bot it is about, if any
    std::string subject;
    int value = 0;
    float aim = 0;
    float spot = 0;
    bool flag = true;
  };

  // Where a bot stood in its brain when an end event was published.
  struct BotView {
    std::string bot;
    std::string state;  // type of its current state, "none" before the first
    bool brainEnabled = false;
  };
  struct Snapshot {
    std::string event;
    std::int64_t frame = 0;
    std::vector<BotView> bots;
  };

  BotJournal();  // subscribes to the bus: make it before the level loads
  ~BotJournal();
  BotJournal(const BotJournal&) = delete;
  BotJournal& operator=(const BotJournal&) = delete;

  // Takes note of the loaded level's bots and passes and closes the brackets from here on.
  void Begin();
  // After every frame.
  void Observe();

  const std::vector<Entry>& entries() const { return entries_; }
  // The bots' states when OnBotWin and OnPlayerWin had been handled, and when OnFail came.
  const std::vector<Snapshot>& snapshots() const { return snapshots_; }
  std::vector<std::string> botNames() const;
  // Bus events as an indented tree, with the bots' stages, crossings and teleports; each line
  // starts with the frame.
  std::vector<std::string> Story() const;

 private:
  struct WatchedBot {
    lb::Ref<game::BotInput> brain;
    std::string name;
    std::string state;
    int carried = 0;
    bool atCannon = false;
    int stage = 0;
    lb::Vec3 position{};
  };
  struct WatchedBridge {
    lb::Ref<game::Pass> bridge;
    std::string path;
    float farEnd = 0;  // world z past which a racer has crossed it
  };

  template <class Event, class Describe>
  void Watch(Describe describe);
  void Open(std::string subject);
  void Close();
  void TakeSnapshot(std::string event);
  Entry& Record(Kind kind, const WatchedBot* bot, std::string subject);
  void ObserveBot(WatchedBot& bot);

  lb::CompositeDisposable subscriptions_;
  std::vector<std::function<void()>> closers_;  // subscribed by Begin
  bool begun_ = false;
  int depth_ = 0;
  std::vector<Entry> entries_;
  std::vector<Snapshot> snapshots_;
  std::vector<WatchedBot> bots_;
  std::vector<WatchedBridge> bridges_;
  std::vector<lb::Ref<lb::Transform>> teleportPoints_;
  std::vector<std::string> crossed_;  // "bot bridge" pairs already recorded
};

}  // namespace lb::testing
