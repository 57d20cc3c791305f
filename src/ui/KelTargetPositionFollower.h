#pragma once

#include <string_view>

#include "platform/math/Vec3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace lb::game {

// Eases its object towards a world-space offset from a target after all movement of the frame,
// with two preset camera placements. Never rotates it while following.
class KelTargetPositionFollower : public lb::Component {
 public:
  static constexpr float kSmoothTime = 0.3f;  // seconds

  std::string_view typeName() const override { return "KelTargetPositionFollower"; }

  lb::Vec3 Offset() const { return offset; }
  void SetOffset(lb::Vec3 value) { offset = value; }
  lb::Transform* Target() const { return target.get(); }
  void SetTarget(lb::Transform* value) { target = value; }

  // Shifts the offset by (1, 0, -5) and tilts the object to (40, -10, 0) degrees.
  void SetCamera();
  // Offset (0, 9.1, -7.5), object tilted to (60, 0, 0) degrees.
  void ResetCamera();

  void LateUpdate() override;

  lb::Vec3 offset{};  // world space
  lb::Ref<lb::Transform> target;
  lb::Vec3 velocity{};  // the easing's state
};

}  // namespace lb::game
