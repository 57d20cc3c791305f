#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "platform/rx/Disposable.h"
#include "platform/scene/Ref.h"

namespace lb::game {

class BotInput;
class BotInputBase;

}  // namespace lb::game

namespace lb {
class GameObject;
}

namespace lb::game {

// Writes one line per race event heard on the bus, e.g.
//   event OnPassDestroyed pass=Stage1/Bridge color=Green stage=1 time=12.35
// Objects go by their path in the scene (quoted when it holds spaces), colours by the ColorType
// on the object or above it, stages by their place in the level's StageManager (left out when
// unknown); time counts simulated seconds since the level loaded.
class RaceEventLog {
 public:
  explicit RaceEventLog(std::ostream& out);
  ~RaceEventLog();
  RaceEventLog(const RaceEventLog&) = delete;
  RaceEventLog& operator=(const RaceEventLog&) = delete;

  // Writes nothing more until the next level has loaded, so a level's result stays its last line.
  void MuteUntilNextLevel() { muted_ = true; }

 private:
  template <class Event, class Describe>
  void Log(Describe describe);
  void Write(std::string_view name, const std::string& fields);

  std::ostream& out_;
  lb::CompositeDisposable subscriptions_;
  double levelStart_ = 0;
  bool muted_ = false;
};

// The component behind a bot named in a race event, none when it is gone.
BotInputBase* FindRacer(const lb::Ref<BotInput>& bot);
// "Green" from the ColorType on the object or its nearest ancestor with one; none without.
std::optional<std::string_view> ColorNameOf(const lb::GameObject& object);

}  // namespace lb::game
