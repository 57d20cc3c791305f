#include "app/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <string_view>

#include "core/KelMessageBus.h"
#include "core/LumLevelEvents.h"
#include "platform/input/Screen.h"
#include "platform/input/ScriptedInputSource.h"
#include "platform/lifecycle/World.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Physics.h"
#include "platform/scene/GameObject.h"
#include "platform/scenes/LayerMask.h"
#include "platform/ui/Joystick.h"
#include "player/BodyBackpack.h"
#include "player/BodyController.h"
#include "player/CanonController.h"
#include "player/DrawTrajectory.h"
#include "player/PlayerInput.h"
#include "race/Bridge.h"
#include "race/ColorRegistryContainer.h"
#include "race/ColorType.h"
#include "race/Destructible.h"
#include "race/EndTrigger.h"
#include "race/Pass.h"
#include "race/Stage.h"
#include "race/StageCanonballSpawner.h"
#include "race/StageManager.h"
#include "race/StateContainer.h"

namespace lb::game {

namespace {

using lb::Vec2;
using lb::Vec3;

// Stick.
constexpr float kStill = 0.05f;     // tilts shorter than this lift the finger
constexpr float kCloseTilt = 0.5f;  // near a point goal, so the body does not overshoot it
constexpr float kCloseMetres = 1.0f;

// Walking.
constexpr float kProbeAhead = 2.0f;      // m: where the body itself tests the ground ahead
constexpr float kPathStep = 0.5f;        // m between ground tests on the way there
constexpr float kStandReached = 0.5f;    // m from the cannon's stand point
constexpr float kBackedOff = 0.3f;       // m from the point behind the stand point
constexpr double kLineUpPatience = 1.5;  // s walking into the cannon before stepping back
constexpr float kPassReached = 1.5f;     // m from the pass being crossed
constexpr std::int64_t kSpareBalls = 2;  // carried beyond the hits still needed, for misses
constexpr float kProgressStep = 0.25f;   // m closer to a ball that counts as progress
constexpr double kStuckSeconds = 2.5;    // without progress before a ball is given up
constexpr double kSkipSeconds = 10.0;    // how long a given-up ball is left alone
constexpr float kBodyRadius = 0.4f;      // m, a little more than the player's capsule
constexpr float kLookAhead = 0.9f;       // m ahead where obstacles are looked for
constexpr float kTurnsDegrees[] = {0, 30, 60, 90, 120, 150, 180};

// Aiming.
constexpr float kFullTurnDegrees = 8.0f;  // heading error that gets a full stick
constexpr float kFullPowerMetres = 1.5f;  // height error at the target that gets a full stick
constexpr float kHeightTolerance = 0.3f;  // m: close enough, the ball is big
constexpr float kShortOfTarget = 10.0f;   // m: the preview stops before the target

float HorizontalDistance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }
Vec3 Flat(Vec3 v) { return {v.x, 0.0f, v.z}; }
float HeadingDegrees(Vec3 v) { return std::atan2(v.x, v.z) * lb::Mathf::Rad2Deg; }

// Turned about the world's up axis; positive degrees turn forward towards right.
Vec3 Turned(Vec3 v, float degrees) {
  const float r = degrees * lb::Mathf::Deg2Rad;
  const float c = std::cos(r);
  const float s = std::sin(r);
  return {v.x * c + v.z * s, 0.0f, -v.x * s + v.z * c};
}

// Height of the drawn flight path where it has come `distance` metres from its start
// horizontally; none when the line ends (at the ground) before.
std::optional<float> HeightAtDistance(std::span<const Vec3> points, float distance) {
  if (points.size() < 2) return std::nullopt;
  const Vec3 start = points.front();
  float before = 0.0f;
  for (std::size_t i = 1; i < points.size(); ++i) {
    const float reached = HorizontalDistance(points[i], start);
    if (reached >= distance) {
      const float t = reached > before ? (distance - before) / (reached - before) : 1.0f;
      return lb::Mathf::LerpUnclamped(points[i - 1].y, points[i].y, t);
    }
    before = reached;
  }
  return std::nullopt;
}

// Where a shot should pass: the middle of what bombs meet.
Vec3 AimPoint(const Destructible& target) {
  if (const auto* collider = target.GetComponent<lb::Collider>(); collider && collider->enabled())
    return collider->bounds().center;
  return target.transform().position() + Vec3::up;
}

// The layer's bit; none for a layer the content does not name.
int LayerBit(std::string_view name) {
  const int layer = lb::LayerMask::NameToLayer(name);
  return layer < 0 ? 0 : static_cast<int>(1u << layer);
}

// Wide enough that any hit counts the content sets, and their sum over a stage, cannot overflow.
std::int64_t HitsLeft(const Destructible& d) {
  return std::max<std::int64_t>(0, std::int64_t{d.amountCanonballsToDestroyThisObject} - d.Count());
}

}  // namespace

// --- StickFinger -----------------------------------------------------------------------------

void StickFinger::Push(const lb::Joystick& stick, Vec2 tilt) {
  if (tilt.sqrMagnitude() < kStill * kStill) {
    Lift();
    return;
  }
  if (!input_.pointerHeld()) {
    input_.PressPointer(Vec2{static_cast<float>(lb::Screen::width()) * anchor_.x,
                             static_cast<float>(lb::Screen::height()) * anchor_.y});
    return;
  }
  if (!stick.isHeld()) {
    input_.ReleasePointer();
    return;
  }
  input_.MovePointer(stick.backgroundCenter() + Vec2::ClampMagnitude(tilt, 1.0f) * stick.backgroundScreenRadius());
}

void StickFinger::Lift() {
  if (input_.pointerHeld()) input_.ReleasePointer();
}

// --- Autopilot -------------------------------------------------------------------------------

Autopilot::Autopilot(lb::ScriptedInputSource& input)
    // Low in the middle of the screen: the stick's area, below the end views' buttons.
    : finger_(input, Vec2{0.5f, 0.12f}) {
  KelMessageBus::OnEvent<LumLevelEvents::OnSuccess>()
      .Subscribe([this](const LumLevelEvents::OnSuccess&) { decided_ = true; })
      .AddTo(subscriptions_);
  KelMessageBus::OnEvent<LumLevelEvents::OnFail>()
      .Subscribe([this](const LumLevelEvents::OnFail&) { decided_ = true; })
      .AddTo(subscriptions_);
  KelMessageBus::OnEvent<LumLevelEvents::OnStart>()
      .Subscribe([this](const LumLevelEvents::OnStart&) { decided_ = false; })
      .AddTo(subscriptions_);
}

Autopilot::~Autopilot() { subscriptions_.Dispose(); }

double Autopilot::Now() const { return lb::World::Current().time().unscaledTimeAsDouble(); }

void Autopilot::Step() {
  if (decided_ || !FindLevel()) {
    finger_.Lift();
    return;
  }
  PlayerInput& player = *level_.player;
  const lb::Joystick* stick = player.joystick.get();
  BodyController* body = player.controller.get();
  if (!stick || !body) {
    finger_.Lift();
    return;
  }
  if (CanonController* cannon = player.interactiveController.get()) {
    linedUp_ = false;
    finger_.Push(*stick, Aim(*cannon));
    return;
  }
  // Parked: gliding onto a cannon's stand point, or posing at the finish.
  if (!body->Active()) {
    finger_.Lift();
    return;
  }
  finger_.Push(*stick, Walk(*body));
}

bool Autopilot::FindLevel() {
  if (level_.player && level_.stages) return true;
  lb::World& world = lb::World::Current();
  PlayerInput* player = world.FindObjectOfType<PlayerInput>();
  StageManager* stages = world.FindObjectOfType<StageManager>();
  if (!player || !stages) return false;

  level_.player = player;
  level_.stages = stages;
  level_.finish = world.FindObjectOfType<EndTrigger>();
  std::vector<StageCanonballSpawner*> spawners;
  world.FindObjectsOfType(spawners);
  level_.spawners.assign(spawners.begin(), spawners.end());
  std::vector<Destructible*> destructibles;
  world.FindObjectsOfType(destructibles);
  level_.destructibles.assign(destructibles.begin(), destructibles.end());

  crossingFrom_ = -1;
  bringingAlong_ = false;
  passReached_ = false;
  linedUp_ = false;
  progressGoal_.reset();
  skipped_.fill({});
  groundMask_ = LayerBit("Ground");
  solidMask_ = LayerBit("Default") | LayerBit("Destructible");
  return true;
}

Stage* Autopilot::CurrentStage() const {
  const StageManager& stages = *level_.stages;
  const int index = stages.PlayerStageIndex();
  if (index < 0 || index >= static_cast<int>(stages.Stages().size())) return nullptr;
  return stages.Stages()[static_cast<std::size_t>(index)].get();
}

bool Autopilot::OnStage(const Stage& stage, Vec3 point) const {
  const Vec3 half = level_.stages->StageSize() * 0.5f;
  const Vec3 centre = stage.transform().position();
  return std::abs(point.x - centre.x) <= half.x && std::abs(point.z - centre.z) <= half.z;
}

lb::Vec2 Autopilot::Walk(BodyController& body) {
  const Vec3 at = body.transform().position();
  Stage* stage = CurrentStage();
  if (!stage) return Vec2::zero;

  std::optional<Vec3> goal;
  bool throughObstacles = false;
  if (!OnStage(*stage, at)) {
    // The pass has opened and the stage moved on before the body did.
    if (lb::GameObject* ball = BallToBringAlong(body, at)) {
      goal = ball->transform().position();
      WatchProgress(ball, at, *goal);
    } else if (!bringingAlong_) {
      goal = CrossingGoal(at);
    }  // else short, and nothing of its colour lies there yet: it waits for the spawners
  } else {
    crossingFrom_ = -1;
    bringingAlong_ = false;
    const Obstacles obstacles = ObstaclesOnStage(at);
    BodyBackpack* backpack = body.Backpack();
    const int carried = backpack ? backpack->BombCount() : 0;
    auto* cannon = dynamic_cast<CanonController*>(level_.stages->GetPlayerCanonController());
    lb::GameObject* ball = obstacles.nearest ? NearestBall(at, *stage) : nullptr;
    const bool enough = carried >= obstacles.hitsLeft + kSpareBalls;
    if (!obstacles.nearest) {
      linedUp_ = false;
      // Nothing left to break here: the finish line, if the stage has one.
      if (EndTrigger* finish = level_.finish.get(); finish && OnStage(*stage, finish->transform().position()))
        goal = finish->transform().position();
    } else if (cannon && carried > 0 && (enough || !ball)) {
      goal = CannonGoal(*cannon, at, throughObstacles);
    } else {
      linedUp_ = false;
      if (ball) {
        goal = ball->transform().position();
        WatchProgress(ball, at, *goal);
      }
    }
  }
  if (!goal) return Vec2::zero;

  const Vec3 towards = Flat(*goal - at);
  const float distance = towards.magnitude();
  if (distance < kStill) return Vec2::zero;
  const Vec3 heading = Steer(at, towards / distance, throughObstacles);
  const float tilt = distance < kCloseMetres ? kCloseTilt : 1.0f;
  return Vec2{heading.x, heading.z} * tilt;
}

std::optional<Vec3> Autopilot::CrossingGoal(Vec3 at) {
  const StageManager& stages = *level_.stages;
  const int index = stages.PlayerStageIndex();
  Stage* here = CurrentStage();
  if (!here) return std::nullopt;
  if (crossingFrom_ != index - 1) {
    crossingFrom_ = index - 1;
    passReached_ = false;
  }
  const Vec3 arrival = here->transform().position();
  if (index == 0 || passReached_) return arrival;
  const Stage* before = stages.Stages()[static_cast<std::size_t>(index - 1)].get();
  const Pass* pass = before ? before->GetPass(level_.player->gameObject()) : nullptr;
  if (!pass) return arrival;
  const Vec3 gate = pass->transform().position();
  if (HorizontalDistance(at, gate) < kPassReached) {
    passReached_ = true;
    return arrival;
  }
  return gate;
}

Vec3 Autopilot::CannonGoal(const CanonController& cannon, Vec3 at, bool& intoIt) {
  const lb::Transform& base = cannon.transform();
  const lb::Transform* standPoint = cannon.CharacterPosition();
  const Vec3 stand = standPoint ? standPoint->position() : base.position() - base.forward() * 1.5f;
  // Taking over needs a fresh touch: after a touch that did not take, step back behind the stand
  // point first.
  const Vec3 behind = stand + Flat(stand - base.position()).normalized();
  intoIt = false;
  if (!linedUp_) {
    if (HorizontalDistance(at, stand) < kStandReached) {
      linedUp_ = true;
      linedUpSince_ = Now();
    } else {
      return stand;
    }
  }
  if (Now() - linedUpSince_ > kLineUpPatience) {
    if (HorizontalDistance(at, behind) > kBackedOff) return behind;
    linedUpSince_ = Now();
  }
  intoIt = true;
  return base.position();
}

Autopilot::Obstacles Autopilot::ObstaclesOnStage(Vec3 near) const {
  Obstacles found;
  float best = std::numeric_limits<float>::infinity();
  auto consider = [&](Destructible* d) {
    if (!d || d->Destroyed()) return;
    found.hitsLeft += HitsLeft(*d);
    const float distance = Vec3::Distance(near, d->transform().position());
    if (distance < best) {
      best = distance;
      found.nearest = d;
    }
  };
  StageManager& stages = *level_.stages;
  if (Pass* pass = stages.GetPlayerPass()) {
    // The bridge keeps its guards itself; the portal lists its wall.
    if (auto* bridge = dynamic_cast<Bridge*>(pass))
      for (const lb::Ref<Destructible>& guard : bridge->destructibles) consider(guard.get());
    else
      for (const lb::Ref<Destructible>& guard : pass->Destructibles()) consider(guard.get());
    return found;
  }
  // The last stage has no pass: what stands on it for the player's colour (the castle).
  const Stage* stage = CurrentStage();
  ColorRegistryContainer* colours = ColorRegistryContainer::Instance();
  const lb::GameObject& player = level_.player->gameObject();
  for (const lb::Ref<Destructible>& ref : level_.destructibles) {
    Destructible* d = ref.get();
    if (!d || !stage || !d->gameObject().activeInHierarchy() || !OnStage(*stage, d->transform().position())) continue;
    if (colours && !colours->IsMatch(player, d->gameObject())) continue;
    consider(d);
  }
  return found;
}

template <class Visit>
void Autopilot::ForEachBall(const Stage& stage, Visit visit) const {
  ColorRegistryContainer* colours = ColorRegistryContainer::Instance();
  const lb::GameObject& player = level_.player->gameObject();
  for (const lb::Ref<StageCanonballSpawner>& spawner : level_.spawners) {
    if (!spawner) continue;
    for (const lb::Ref<lb::GameObject>& ref : spawner->SpawnedCanonballs()) {
      lb::GameObject* ball = ref.get();
      if (!ball || !ball->activeInHierarchy() || Skipped(*ball)) continue;
      const Vec3 position = ball->transform().position();
      if (!OnStage(stage, position)) continue;
      if (colours && !colours->IsMatch(player, *ball)) continue;
      visit(*ball, position);
    }
  }
}

lb::GameObject* Autopilot::NearestBall(Vec3 at, const Stage& stage) const {
  lb::GameObject* nearest = nullptr;
  float best = std::numeric_limits<float>::infinity();
  ForEachBall(stage, [&](lb::GameObject& ball, Vec3 position) {
    // The ground test last: it casts a ray.
    const float distance = HorizontalDistance(at, position);
    if (distance >= best || !GroundAllows(position)) return;
    best = distance;
    nearest = &ball;
  });
  return nearest;
}

std::int64_t Autopilot::BallsOn(const Stage& stage) const {
  std::int64_t count = 0;
  ForEachBall(stage, [&](lb::GameObject&, Vec3 position) { count += GroundAllows(position) ? 1 : 0; });
  return count;
}

lb::GameObject* Autopilot::BallToBringAlong(const BodyController& body, Vec3 at) {
  // A ball comes back only where one was taken, in a random colour. On the last stage, once the
  // race is decided, the bots take none, so the player's colour grows scarcer with each of its
  // own pick-ups: the castle may need more than will ever lie there, and there is no way back.
  const StageManager& stages = *level_.stages;
  const int index = stages.PlayerStageIndex();
  const bool toLast = index > 0 && index == static_cast<int>(stages.Stages().size()) - 1;
  const Stage* leaving = toLast ? stages.Stages()[static_cast<std::size_t>(index - 1)].get() : nullptr;
  const Stage* ahead = CurrentStage();
  lb::GameObject* ball = nullptr;
  if (leaving && ahead && OnStage(*leaving, at)) {
    const BodyBackpack* backpack = body.Backpack();
    const std::int64_t have = (backpack ? backpack->BombCount() : 0) + BallsOn(*ahead);
    // Once short of the hits, it brings spares for misses too, as it does before firing.
    const std::int64_t wanted = ObstaclesOnStage(at).hitsLeft + (bringingAlong_ ? kSpareBalls : 0);
    if (have < wanted) {
      ball = NearestBall(at, *leaving);
      // Crossing short would leave it on the last stage with no way back; where the stage lays
      // the player's colour again, waiting for the next ball is the way on.
      bringingAlong_ = ball || LaysPlayerColour(*leaving);
      return ball;
    }
  }
  bringingAlong_ = false;
  return ball;
}

bool Autopilot::LaysPlayerColour(const Stage& stage) const {
  const ColorType* colour = level_.player->GetComponent<ColorType>();
  if (!colour) return false;
  for (const lb::Ref<StageCanonballSpawner>& spawner : level_.spawners)
    if (spawner && OnStage(stage, spawner->transform().position()) && spawner->PoolOf(colour->Value())) return true;
  return false;
}

bool Autopilot::GroundAllows(Vec3 at) const {
  // The same test the body makes before it moves: ground below, of the player's colour, open.
  lb::RaycastHit hit;
  if (!lb::Physics::Raycast(at + Vec3::up, Vec3::down, hit, lb::Mathf::Infinity, groundMask_)) return false;
  const lb::Transform* surface = hit.transform();
  if (!surface) return false;
  ColorRegistryContainer* colours = ColorRegistryContainer::Instance();
  StateContainer* states = StateContainer::Instance();
  const lb::GameObject& below = surface->gameObject();
  return (!colours || colours->IsMatch(level_.player->gameObject(), below)) && !(states && states->IsLocked(below));
}

bool Autopilot::PathAllows(Vec3 at, Vec3 heading) const {
  // The body only looks at the far end; the way there must have ground too, or the body walks
  // off where a lane meets the field at a corner.
  for (float ahead = kPathStep; ahead < kProbeAhead; ahead += kPathStep)
    if (!GroundAllows(at + heading * ahead)) return false;
  return GroundAllows(at + heading * kProbeAhead);
}

bool Autopilot::Blocked(Vec3 at, Vec3 heading) const {
  const Vec3 ahead = at + heading * kLookAhead;
  return lb::Physics::CheckCapsule(ahead + Vec3::up * 0.5f, ahead + Vec3::up * 1.5f, kBodyRadius, solidMask_,
                                   lb::QueryTriggerInteraction::Ignore);
}

Vec3 Autopilot::Steer(Vec3 at, Vec3 desired, bool throughObstacles) {
  for (const float turn : kTurnsDegrees) {
    for (const float side : {steerSide_, -steerSide_}) {
      const Vec3 heading = Turned(desired, side * turn);
      if (PathAllows(at, heading) && (throughObstacles || !Blocked(at, heading))) {
        if (turn > 0.0f) steerSide_ = side;
        return heading;
      }
      if (turn == 0.0f || turn == 180.0f) break;  // one way only
    }
  }
  return Vec3::zero;
}

void Autopilot::WatchProgress(lb::GameObject* goal, Vec3 at, Vec3 goalPosition) {
  const float distance = HorizontalDistance(at, goalPosition);
  if (goal != progressGoal_.get()) {
    progressGoal_ = goal;
    progressBest_ = distance;
    progressSince_ = Now();
    return;
  }
  if (distance < progressBest_ - kProgressStep) {
    progressBest_ = distance;
    progressSince_ = Now();
    return;
  }
  if (Now() - progressSince_ < kStuckSeconds) return;
  // Out of reach after all (behind something, or the body refuses the way): try others first.
  skipped_[nextSkip_] = {progressGoal_, Now() + kSkipSeconds};
  nextSkip_ = (nextSkip_ + 1) % skipped_.size();
  progressGoal_.reset();
}

bool Autopilot::Skipped(const lb::GameObject& ball) const {
  const double now = Now();
  return std::any_of(skipped_.begin(), skipped_.end(),
                     [&](const SkippedBall& s) { return s.until > now && s.ball.get() == &ball; });
}

lb::Vec2 Autopilot::Aim(CanonController& cannon) {
  const lb::Transform* muzzle = cannon.firePoint.get();
  if (!muzzle) return Vec2::zero;
  const Vec3 from = muzzle->position();
  const Obstacles obstacles = ObstaclesOnStage(from);
  if (!obstacles.nearest) return Vec2::zero;
  const Vec3 target = AimPoint(*obstacles.nearest);
  const Vec3 across = Flat(target - from);
  const float yawError = lb::Mathf::DeltaAngle(HeadingDegrees(muzzle->forward()), HeadingDegrees(across));
  const float turn = lb::Mathf::Clamp(yawError / kFullTurnDegrees, -1.0f, 1.0f);

  // Power follows what the preview shows, once the cannon shows it.
  float power = 0.0f;
  const DrawTrajectory* preview = cannon.GetComponent<DrawTrajectory>();
  if (cannon.Active() && preview && preview->LinePoints().size() >= 2) {
    const std::optional<float> height = HeightAtDistance(preview->LinePoints(), across.magnitude());
    const float error = height ? *height - target.y : -kShortOfTarget;
    if (std::abs(error) > kHeightTolerance) power = lb::Mathf::Clamp(-error / kFullPowerMetres, -1.0f, 1.0f);
  }
  return Vec2{turn, power};
}

}  // namespace lb::game
