#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/math/Vec3.h"
#include "platform/rx/Disposable.h"
#include "platform/scene/Ref.h"

namespace lb {
class GameObject;
class Transform;
}  // namespace lb

namespace lb::game {
class Bomb;
class CanonController;
class Destructible;
class PlayerInput;
}  // namespace lb::game

namespace lb::testing {

// What a whole race did, in the order it happened: the bus events as they were published (the
// journal subscribes before the level does, so nested publications keep their order) and, after
// every frame, what changed for the player in that frame.
class RaceJournal {
 public:
  enum class Kind {
    Event,     // a bus event; subject is its name and, for some, the object it names
    Collect,   // balls came into the backpack; value: how many this frame
    TakeOver,  // the player took a cannon over; flag: it carried balls, its body parked, the camera moved
    Release,   // the player left the cannon
    Shot,      // balls left the operated cannon; value: shots this frame, spent: balls the backpack lost
    Hit,       // a destructible took a hit; value: hits so far, broken: pieces broken off by it,
               // expected: how many a wall's hit should break off; flag: they were the highest
               // ones still standing
    Stage,     // the player's stage changed; value: its position; flag: the body has control
    Teleport,  // the player was carried away; subject: the nearest teleport point; flag: within 1 m of it
    Finish,    // the body was parked without a cannon: the finish line; flag: its camera took the
               // view and its confetti plays
  };

  struct Entry {
    Kind kind;
    std::int64_t frame;  // frame counter of the frame it happened in
    double time;         // scaled seconds since the level loaded
    double realTime;     // unscaled seconds of the run
    std::string subject;
    int value = 0;
    int spent = 0;
    int broken = 0;
    int expected = 0;
    bool flag = true;
  };

  RaceJournal();  // subscribes to the bus: make it before the level loads
  ~RaceJournal();
  RaceJournal(const RaceJournal&) = delete;
  RaceJournal& operator=(const RaceJournal&) = delete;

  // Takes note of the loaded level: its player, cannons, balls and destructibles as they stand.
  void Begin();
  // After every frame.
  void Observe();

  const std::vector<Entry>& entries() const { return entries_; }
  bool Has(const std::string& event) const;
  // The story of the race in one list: bus events, stage changes, teleports, the finish and the
  // first take-over of each cannon.
  std::vector<std::string> Milestones() const;

  // "Stage0/BlueWall": the names from the scene root down.
  static std::string PathOf(const lb::GameObject& object);
  // The path of the point nearest position (distance set to how far), or empty for none.
  static std::string NearestOf(const std::vector<lb::Ref<lb::Transform>>& points, lb::Vec3 position, float& distance);

 private:
  struct WatchedDestructible {
    lb::Ref<game::Destructible> destructible;
    std::string path;
    int count = 0;
    std::vector<float> heights;  // of its pieces when the level began, in piece order
    std::vector<bool> broken;
  };

  void Record(Kind kind, std::string subject, int value = 0, bool flag = true);
  // Bombs that came out of a pool since the last frame.
  int CountShots();
  void ObserveHits();
  std::string NearestTeleportPoint(lb::Vec3 position, float& distance) const {
    return NearestOf(teleportPoints_, position, distance);
  }

  lb::CompositeDisposable subscriptions_;
  std::vector<Entry> entries_;

  lb::Ref<game::PlayerInput> player_;
  int carried_ = 0;
  lb::Ref<game::CanonController> operated_;
  std::string lastOperated_;
  int stage_ = 0;
  lb::Vec3 position_{};
  bool parked_ = false;
  std::unordered_map<const game::Bomb*, bool> bombsActive_;  // pooled bombs live as long as the level
  std::vector<WatchedDestructible> destructibles_;
  std::vector<lb::Ref<lb::Transform>> teleportPoints_;
};

}  // namespace lb::testing
