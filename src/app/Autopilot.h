#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/math/Vec2.h"
#include "platform/math/Vec3.h"
#include "platform/rx/Disposable.h"
#include "platform/scene/Ref.h"

namespace lb {
class GameObject;
class Joystick;
class ScriptedInputSource;
}  // namespace lb

namespace lb::game {

class BodyController;
class CanonController;
class Destructible;
class EndTrigger;
class Pass;
class PlayerInput;
class Stage;
class StageCanonballSpawner;
class StageManager;

// The finger on the on-screen stick: it goes down, drags the stick over, and lifts, as a thumb
// on a phone does. Moves show from the next frame's input on.
class StickFinger {
 public:
  // `anchor`: where the finger goes down, as a share of the screen's width and height from the
  // bottom-left corner (so it follows resizes); away from the views' buttons.
  StickFinger(lb::ScriptedInputSource& input, lb::Vec2 anchor) : input_(input), anchor_(anchor) {}

  // Tilts the stick by `tilt` (length at most 1; zero lifts the finger). A finger that went down
  // on something in front of the stick is lifted to try again.
  void Push(const lb::Joystick& stick, lb::Vec2 tilt);
  void Lift();

 private:
  lb::ScriptedInputSource& input_;  // the host's; outlives the finger
  lb::Vec2 anchor_;
};

// A scripted player that plays the race through the on-screen stick only. Each frame it reads the
// scene as a player sees it — where it stands, the own-colour balls lying on its stage, its cannon,
// what still blocks its pass, the cannon's flight-path preview — and moves the stick: to the
// balls, into its cannon once it carries enough, then turning and powering the cannon until the
// preview passes through the nearest obstacle; after its pass opens it walks on across it.
// Once the level is decided for good (success or failure) it lets go of the stick.
//
// Call Step once per frame before the world steps. It finds the level by itself and follows level
// loads; its buffers are sized when a level is first seen, so frames allocate nothing after that.
class Autopilot {
 public:
  // `input`: the pointer it plays with (the host's); it must outlive the autopilot.
  explicit Autopilot(lb::ScriptedInputSource& input);
  ~Autopilot();
  Autopilot(const Autopilot&) = delete;
  Autopilot& operator=(const Autopilot&) = delete;

  void Step();
  // The level has succeeded or failed since it started.
  bool decided() const { return decided_; }

 private:
  // The level's parts, found once per level.
  struct Level {
    lb::Ref<PlayerInput> player;
    lb::Ref<StageManager> stages;
    lb::Ref<EndTrigger> finish;
    std::vector<lb::Ref<StageCanonballSpawner>> spawners;
    std::vector<lb::Ref<Destructible>> destructibles;
  };
  // What still has to fall before the player may go on from its stage.
  struct Obstacles {
    Destructible* nearest = nullptr;  // to the point asked about
    std::int64_t hitsLeft = 0;
  };
  struct SkippedBall {
    lb::Ref<lb::GameObject> ball;
    double until = 0;  // unscaled seconds
  };

  bool FindLevel();
  lb::Vec2 Aim(CanonController& cannon);
  lb::Vec2 Walk(BodyController& body);
  std::optional<lb::Vec3> CrossingGoal(lb::Vec3 at);
  // The cannon's stand point, then the cannon itself (`intoIt`: walk into it, obstacles or not).
  lb::Vec3 CannonGoal(const CanonController& cannon, lb::Vec3 at, bool& intoIt);
  Obstacles ObstaclesOnStage(lb::Vec3 near) const;
  // Of the own-colour balls lying on `stage` where the body may walk.
  lb::GameObject* NearestBall(lb::Vec3 at, const Stage& stage) const;
  std::int64_t BallsOn(const Stage& stage) const;
  // Every own-colour ball lying on `stage` and not given up, ground or not.
  template <class Visit>
  void ForEachBall(const Stage& stage, Visit visit) const;
  // A ball to pick up on the stage being left for the last one, whose obstacles the balls lying
  // there and those carried cannot cover; none to cross now, or, with `bringingAlong_` set, to
  // wait there for the next ball.
  lb::GameObject* BallToBringAlong(const BodyController& body, lb::Vec3 at);
  // A spawner on the stage lays balls of the player's colour.
  bool LaysPlayerColour(const Stage& stage) const;
  // A heading near `desired` that the body will accept (allowed ground ahead) and, unless
  // `throughObstacles`, that runs into nothing solid; zero when there is none.
  lb::Vec3 Steer(lb::Vec3 at, lb::Vec3 desired, bool throughObstacles);
  bool GroundAllows(lb::Vec3 at) const;
  bool PathAllows(lb::Vec3 at, lb::Vec3 heading) const;
  bool Blocked(lb::Vec3 at, lb::Vec3 heading) const;
  bool OnStage(const Stage& stage, lb::Vec3 point) const;
  Stage* CurrentStage() const;
  void WatchProgress(lb::GameObject* goal, lb::Vec3 at, lb::Vec3 goalPosition);
  bool Skipped(const lb::GameObject& ball) const;
  double Now() const;

  StickFinger finger_;
  Level level_;
  int groundMask_ = 0;  // what the body stands on
  int solidMask_ = 0;   // what stops the body: cannons, gates, walls
  lb::CompositeDisposable subscriptions_;
  bool decided_ = false;  // the level succeeded or failed: hands off

  // Walking state.
  int crossingFrom_ = -1;       // stage position whose pass is being crossed
  bool bringingAlong_ = false;  // collecting for the next stage before crossing
  bool passReached_ = false;    // the crossing has reached the pass itself
  bool linedUp_ = false;        // standing at the cannon's stand point, about to walk into it
  double linedUpSince_ = 0;
  float steerSide_ = 1;                   // which way the last detour turned, kept to avoid dithering
  lb::Ref<lb::GameObject> progressGoal_;  // the ball being walked to
  float progressBest_ = 0;
  double progressSince_ = 0;
  std::array<SkippedBall, 8> skipped_{};
  std::size_t nextSkip_ = 0;
};

}  // namespace lb::game
