/*
 * Turns stick or bot input into a heading and a firing power, and launches pooled balls with them.
 * Move and Rotate change the aim, Update redraws the flight path from it and reopens the canFire
 * gate, and Fire closes that gate and shoots. A ball comes back through its own deactivation: the
 * subscription made in FlightOf calls OnBallDisabled, which returns it to the pool.
 */
#include "player/CanonController.h"

#include <cmath>
#include <string>

#include "core/EventManager.h"
#include "core/KelMessageBus.h"
#include "platform/lifecycle/World.h"
#include "platform/log/Log.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quat.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/resources/Resources.h"
#include "platform/tween/TweenService.h"
#include "player/DrawTrajectory.h"
#include "player/KelRigidbodyExt.h"
#include "player/MathfUtil.h"
#include "race/ColorObj.h"
#include "race/ColorRegistryContainer.h"
#include "race/ObservableDisableTrigger.h"

namespace lb::game {

namespace {

// Ends in a slash because LoadBalls appends the name of the cannon's colour directly.
constexpr std::string_view kBallFolder = "Prefabs/ExplosiveBombs/";
// Power changes this many times faster than the heading per unit of stick.
constexpr float kPowerRateFactor = 5.0f;

}  // namespace

void CanonController::Awake() {
  virtualCamera = GetComponentInChildren<lb::VirtualCamera>();
  drawTrajectory = GetComponent<DrawTrajectory>();
  LoadBalls();
  // Must follow LoadBalls: the radius is measured on the pool's front ball and is 0 without a
  // pool.
  if (drawTrajectory) drawTrajectory->set_ballRadius(BallRadius());
  initialRotation = transform().eulerAngles();
  // Halfway through the range: 625 for the default 250 to 1000.
  currentFirePower = (powerRange.x + powerRange.y) * 0.5f;
}

void CanonController::LoadBalls() {
  ColorRegistryContainer* colors = ColorRegistryContainer::Instance();
  const ColorType* color = colors ? colors->Get(gameObject()) : nullptr;
  if (!color) {
    lb::Log::Error(*this, "the cannon has no colour, so it has no balls to fire");
    return;
  }
  const std::string path = std::string(kBallFolder) + std::string(ToString(color->Value()));
  auto loaded = lb::Resources::Current().LoadTemplate(path);
  if (!loaded) {
    lb::Log::Error(*this, "cannot load its balls from \"{}\": {}", path, loaded.error());
    return;
  }
  canonBallPool = std::make_unique<Pool>(lb::WorldOf(*this), *loaded, poolSize);
  colors->Prefetch(canonBallPool->ObjectPool());
  // Watched from the start, so that a copy's first shot subscribes nothing.
  const PooledObjectQueue& idle = canonBallPool->ObjectPool();
  flights.reserve(idle.size());
  for (std::size_t i = 0; i < idle.size(); ++i)
    if (lb::GameObject* ball = idle[i]) FlightOf(*ball);
}

float CanonController::BallRadius() const {
  const lb::GameObject* ball = canonBallPool ? canonBallPool->ObjectPool().front() : nullptr;
  // A collider radius of 0.5 on a cannon of scale 1 gives 0.5 * 2 * 1 = 1 m. The factor 2 must
  // match the scale set in ShootCanonBall, or the landing marker is computed for a ball of another
  // size.
  const lb::SphereCollider* sphere = ball ? ball->GetComponent<lb::SphereCollider>() : nullptr;
  // A shot scales its ball to twice the cannon's own scale.
  return sphere ? sphere->radius() * 2.0f * std::abs(transform().localScale().x) : 0.0f;
}

void CanonController::Update() {
  // Uses the same vector as ShootCanonBall, forward times power, with a mass of 1; change the two
  // together or the path no longer shows the shot.
  if (active && drawTrajectory && firePoint)
    drawTrajectory->UpdateTrajectory(firePoint->forward() * currentFirePower, 1.0f, firePoint->position());

  // With a fireDelay of 0.5, a shot at 10.0 s keeps the gate shut until the first Update at 10.5 s
  // or later.
  if (!canFire && lb::WorldOf(*this).time().timeSinceLevelLoad() - canFireTimer < fireDelay) return;
  canFire = true;
}

void CanonController::OnDestroy() { flights.clear(); }

void CanonController::Move(lb::Vec3 dir) {
  RotateToDirectionJoystick(dir);
  AdjustPower(dir);
}

void CanonController::Activate() {
  if (virtualCamera) virtualCamera->set_priority(kOperatedPriority);
  // The flag gates the path drawing in Update; neither Move nor Fire tests it.
  lb::Tweens(lb::WorldOf(*this)).DelayedCall(kHandOverSeconds, [this] { active = true; }).SetTarget(*this);
}

void CanonController::Deactivate() {
  // Cleared at once so that Update stops redrawing; otherwise it would bring the line back after
  // HideLine.
  active = false;
  lb::Tweens(lb::WorldOf(*this))
      .DelayedCall(kHandOverSeconds,
                   [this] {
                     if (virtualCamera) virtualCamera->set_priority(kReleasedPriority);
                     if (drawTrajectory) drawTrajectory->HideLine();
                   })
      .SetTarget(*this);
}

bool CanonController::Fire() {
  if (!canFire) return false;
  // Stamped before the shot is tried, and ShootCanonBall clears canFire first, so a try that finds
  // no ball also costs a full fireDelay.
  canFireTimer = lb::WorldOf(*this).time().timeSinceLevelLoad();
  return ShootCanonBall();
}

void CanonController::Rotate(lb::Vec3 dir) { RotateToDirection(dir); }

void CanonController::AdjustPower(lb::Vec3 dir) {
  // At rotationSpeed 1, a full stick over a 0.02 s frame adds 0.02 * 1 * 1 * 5 = 0.1 power.
  currentFirePower = lb::Mathf::Clamp(
      currentFirePower + lb::WorldOf(*this).time().deltaTime() * (rotationSpeed * dir.y * kPowerRateFactor),
      powerRange.x, powerRange.y);
}

void CanonController::RotateToDirectionJoystick(lb::Vec3 dir) {
  transform().Rotate(lb::Vec3{0.0f, rotationSpeed * dir.x * lb::WorldOf(*this).time().deltaTime(), 0.0f});
  ClampHeading();
}

// The target may include pitch, but ClampHeading then zeroes it, so only the turn about the
// vertical remains.
void CanonController::RotateToDirection(lb::Vec3 dir) {
  const lb::Quat target = lb::Quat::LookRotation(dir, lb::Vec3::up);
  transform().set_rotation(
      lb::Quat::RotateTowards(transform().rotation(), target, rotationSpeed * lb::WorldOf(*this).time().deltaTime()));
  ClampHeading();
}

// Runs after each turn. With an initial heading of 0 and a limit of 60 the bounds are -60 and 60;
// a heading of 290 then becomes 300, which is -60 wrapped.
void CanonController::ClampHeading() {
  const float heading = transform().localEulerAngles().y;
  transform().set_localEulerAngles(lb::Vec3{
      0.0f, MathfUtil::ClampAngle(heading, initialRotation.y - rotationLimit, initialRotation.y + rotationLimit),
      0.0f});
}

bool CanonController::ShootCanonBall() {
  canFire = false;
  if (!canonBallPool) return false;  // reported when the cannon was created
  lb::GameObject* ball = canonBallPool->GetFromPool();
  if (!ball) return false;

  lb::Transform& ballTransform = ball->transform();
  if (firePoint) ballTransform.SetPositionAndRotation(firePoint->position(), firePoint->rotation());
  ballTransform.set_localScale(lb::Vec3::one * 2.0f * transform().localScale().x);

  if (lb::Rigidbody* body = ball->GetComponent<lb::Rigidbody>()) {
    // A reused ball may still carry motion from its last flight, which would add to this shot's
    // force.
    KelRigidbodyExt::ResetVelocity(*body);
    body->set_constraints(lb::RigidbodyConstraints::None);
    const lb::Vec3 forward = firePoint ? firePoint->forward() : transform().forward();
    body->AddForce(forward * currentFirePower, lb::ForceMode::Force);
  }
  WatchFlight(*ball);
  KelMessageBus::Publish(EventManager::OnCanonFired(&gameObject()));
  return true;
}

void CanonController::WatchFlight(lb::GameObject& ball) { FlightOf(ball).inFlight = true; }

// Looks for the ball's own entry and notes the first one whose ball is gone, to reuse it before
// the list grows. The returned reference holds only until another entry is appended, so callers
// use it at once.
CanonController::BallFlight& CanonController::FlightOf(lb::GameObject& ball) {
  std::size_t free = flights.size();
  for (std::size_t i = 0; i < flights.size(); ++i) {
    if (flights[i].ball.get() == &ball) return flights[i];
    if (!flights[i].ball && free == flights.size()) free = i;
  }

  ObservableDisableTrigger* trigger = ball.GetComponent<ObservableDisableTrigger>();
  if (!trigger) trigger = &ball.AddComponent<ObservableDisableTrigger>();
  if (free == flights.size()) flights.emplace_back();
  BallFlight& flight = flights[free];
  flight.ball = &ball;
  flight.inFlight = false;
  // Captures the index rather than the entry's address, because emplace_back can move the entries.
  flight.whenDisabled =
      trigger->WhenDisabledAsObservable().Subscribe([this, free](const lb::Unit&) { OnBallDisabled(free); });
  return flight;
}

void CanonController::OnBallDisabled(std::size_t index) {
  BallFlight& flight = flights[index];
  if (!flight.inFlight) return;  // a deactivation outside a flight, as when the pool takes it back
  // Cleared before AddToPool, so that a further deactivation stops at the test above and the ball
  // is not pooled twice.
  flight.inFlight = false;
  lb::GameObject* ball = flight.ball.get();
  if (!ball) return;
  // Ends tweens still running on the ball, so that they do not carry on into its next flight.
  lb::Tweens(lb::WorldOf(*this)).Kill(ball->transform());
  canonBallPool->AddToPool(ball);
}

}  // namespace lb::game
