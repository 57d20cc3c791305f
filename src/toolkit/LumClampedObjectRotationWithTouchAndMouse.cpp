/*
 * Rotates the object while the primary pointer is held, scaling the drag by sensitivity and frame
 * time and clamping both angles.
 */
#include "toolkit/LumClampedObjectRotationWithTouchAndMouse.h"

#include <algorithm>

#include "platform/input/Input.h"
#include "platform/lifecycle/World.h"
#include "platform/scene/Transform.h"

namespace lb::game {

namespace {
lb::Vec3 PointerPosition() {
  const lb::Vec2 position = lb::Input::mousePosition();
  return {position.x, position.y, 0};
}
}  // namespace

void LumClampedObjectRotationWithTouchAndMouse::Update() {
  // Restarting from the press position keeps the gap since the last drag from causing a jump.
  if (lb::Input::GetMouseButtonDown(0)) lastPos = PointerPosition();
  if (!lb::Input::GetMouseButton(0)) return;

  const lb::Vec3 pointer = PointerPosition();
  delta = pointer - lastPos;
  const float deltaTime = lb::WorldOf(*this).time().deltaTime();
  const lb::Vec3 euler = transform().eulerAngles();
  const float x = ClampAngle(euler.x - deltaTime * delta.y * sensitivityY, minX, maxX);
  const float y = ClampAngle(deltaTime * delta.x * sensitivityX + euler.y, minY, maxY);
  // Roll is reset to 0 on every dragged frame.
  transform().set_eulerAngles({x, y, 0});
  lastPos = pointer;
}

// With limits -30 and 30, an angle of -40 becomes 320 and is raised to 330, the same as -30; an
// angle of 40 gives 30.
float LumClampedObjectRotationWithTouchAndMouse::ClampAngle(float angle, float from, float to) {
  if (angle < 0) angle += 360;
  if (angle > 180) return std::max(angle, from + 360);
  if (angle < from) return from;
  if (angle > to) return to;
  return angle;
}

}  // namespace lb::game
