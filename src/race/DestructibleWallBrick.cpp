/*
 * Animates a brick by hand, without physics. Fling works out a velocity and a spin in the parent's
 * frame and enables the component; Update then moves the brick each frame and disables the
 * component once the flight time is over.
 */
#include "race/DestructibleWallBrick.h"

#include <algorithm>

#include "platform/lifecycle/World.h"
#include "platform/math/Quat.h"
#include "platform/scene/Transform.h"

namespace lb::game {

void WallBrick::Fling(lb::Vec3 blast, float strength) {
  // A brick level with the blast leaves at 45 degrees: (1, 0, 0) plus up, normalized, is about
  // (0.71, 0.71, 0).
  const lb::Vec3 away = transform().position() - blast;
  // Up and away, even for a brick lying below the blast.
  const lb::Vec3 direction =
      (lb::Vec3{away.x, std::max(away.y, 0.0f), away.z}.normalized() + lb::Vec3::up).normalized();
  const lb::Transform* piece = transform().parent();
  const lb::Vec3 local = piece ? piece->InverseTransformDirection(direction) : direction;
  velocity_ = local * (kSpeed * strength);
  const lb::Vec3 axis = lb::Vec3::Cross(lb::Vec3::up, local);
  // A brick flung straight up along its piece's own up axis has a zero cross product, which gives
  // no axis to turn about, so a fixed one is used.
  spinAxis_ = axis == lb::Vec3::zero ? lb::Vec3::right : axis.normalized();
  spinSpeed_ = kTumble * strength;
  elapsed_ = 0.0;
  set_enabled(true);
}

void WallBrick::Update() {
  const float seconds = lb::WorldOf(*this).time().deltaTime();
  elapsed_ += seconds;
  if (elapsed_ > kFlightSeconds) {
    set_enabled(false);
    return;
  }
  lb::Transform& brick = transform();
  brick.set_localPosition(brick.localPosition() + velocity_ * seconds);
  // The step is multiplied on the left, so the brick turns about an axis fixed in its piece's
  // frame, not one that tumbles with it.
  brick.set_localRotation(lb::Quat::AngleAxis(spinSpeed_ * seconds, spinAxis_) * brick.localRotation());
}

}  // namespace lb::game
