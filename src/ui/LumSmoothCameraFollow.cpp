/*
 * Places its object at the target's position plus an offset, at once or through SmoothFollowStep,
 * which carries its speed from frame to frame in the velocity member.
 */
#include "ui/LumSmoothCameraFollow.h"

#include "platform/lifecycle/World.h"
#include "ui/SmoothFollowStep.h"

namespace lb::game {

void LumSmoothCameraFollow::LateUpdate() {
  lb::Transform* followed = Target();
  if (!followed) return;
  const lb::Vec3 goal = followed->position() + FollowOffset();
  lb::Transform& self = transform();
  if (SmoothFollow())
    self.set_position(
        SmoothFollowStep(self.position(), goal, velocity, SmoothTime(), lb::WorldOf(*this).time().deltaTime()));
  else
    self.set_position(goal);
}

}  // namespace lb::game
