#pragma once

#include <string_view>

#include "platform/math/Vec3.h"
#include "platform/scene/Component.h"

namespace lb::game {

// Turns its object by dragging the primary pointer (mouse button 0 or the first touch), within
// limits: up and down drags tilt it about x, sideways drags turn it about y.
class LumClampedObjectRotationWithTouchAndMouse : public lb::Component {
 public:
  static constexpr std::string_view TypeName() { return "LumClampedObjectRotationWithTouchAndMouse"; }
  std::string_view typeName() const override { return TypeName(); }

  float sensitivityX = 5;  // degrees per pixel-second of sideways drag
  float sensitivityY = 5;  // degrees per pixel-second of vertical drag
  float minX = 0;          // degrees
  float maxX = 0;
  float minY = 0;
  float maxY = 0;

  void Update() override;

  // Negative angles are taken +360 first. Above 180 only the lower bound holds, as from + 360;
  // at or below 180 the angle is clamped to [from, to].
  static float ClampAngle(float angle, float from, float to);

  lb::Vec3 Delta() const { return delta; }

 private:
  lb::Vec3 delta{};    // pointer movement since the last frame it was read, pixels
  lb::Vec3 lastPos{};  // pointer position then
};

}  // namespace lb::game
