/*
 * Moves an object by steering input, in a way chosen by the steer mode. Steer dispatches to one of
 * two handlers, both scaled by frame time and the current speed. IsRotatable decides whether the
 * object also turns.
 */
#include "toolkit/LumSteerController.h"

#include "platform/lifecycle/World.h"
#include "platform/math/Vec3.h"
#include "platform/scene/Transform.h"
#include "toolkit/KelCrossPlatformAxis.h"

namespace lb::game {

void LumSteerController::Steer(float horizontal, float vertical) {
  switch (SteerMode()) {
    case LumSteerMode::Horizontal: {
      const float touchAxis = KelCrossPlatformHorizontalAxis(kMobileSteeringFactor);
      // A moving finger overrides the given axis; a touch axis of 0 falls back to it.
      OnSteerHorizontal(touchAxis != 0 ? touchAxis : horizontal);
      break;
    }
    case LumSteerMode::AllDirections: OnSteerAllDirections(horizontal, vertical); break;
    case LumSteerMode::Vertical: break;
  }
}

void LumSteerController::OnSteerAllDirections(float horizontal, float vertical) {
  lb::Transform& body = transform();
  // Built on the world axes, not the object's own. Its length scales the speed, so (0, 0.5) moves
  // at half speed.
  const lb::Vec3 direction = lb::Vec3::right * horizontal + lb::Vec3::forward * vertical;
  // With no direction to face, the object keeps its facing.
  if (IsRotatable() && direction != lb::Vec3::zero) body.LookAt(body.position() + direction);
  body.Translate(direction * (lb::WorldOf(*this).time().deltaTime() * CurrentSpeed()));
}

void LumSteerController::OnSteerHorizontal(float horizontal) {
  lb::Transform& body = transform();
  const float deltaTime = lb::WorldOf(*this).time().deltaTime();
  // Turning comes first, so the step below already follows the new facing.
  if (IsRotatable()) body.Rotate({0, deltaTime * horizontal * RotateSpeed(), 0});
  lb::Vec3 direction = lb::Vec3::forward;
  // An object that cannot turn slides sideways instead: an axis of 1 gives (1, 0, 1) in its own
  // space.
  if (!IsRotatable()) direction = direction + lb::Vec3{horizontal, 0, 0};
  body.Translate(body.TransformDirection(direction * (deltaTime * CurrentSpeed())));
}

}  // namespace lb::game
