/*
 * Moves its object smoothly to the target's position plus an offset, carrying velocity from frame
 * to frame.
 */
#include "ui/KelTargetPositionFollower.h"

#include "platform/lifecycle/World.h"
#include "ui/SmoothFollowStep.h"

namespace lb::game {

void KelTargetPositionFollower::SetCamera() {
  // Relative, unlike the angles: called after ResetCamera, it gives an offset of (1, 9.1, -12.5).
  offset += lb::Vec3{1, 0, -5};
  transform().set_localEulerAngles({40, -10, 0});
}

void KelTargetPositionFollower::ResetCamera() {
  offset = {0, 9.1f, -7.5f};
  transform().set_localEulerAngles({60, 0, 0});
}

void KelTargetPositionFollower::LateUpdate() {
  if (!target) return;
  const lb::Vec3 goal = target->position() + offset;
  lb::Transform& self = transform();
  self.set_position(
      SmoothFollowStep(self.position(), goal, velocity, kSmoothTime, lb::WorldOf(*this).time().deltaTime()));
}

}  // namespace lb::game
