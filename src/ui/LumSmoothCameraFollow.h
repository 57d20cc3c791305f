#pragma once

#include <string_view>

#include "platform/math/Vec3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace lb::game {

// Keeps its object (usually a camera) at a world-space offset from a target, after all movement
// of the frame, either rigidly or eased. Never rotates it.
class LumSmoothCameraFollow : public lb::Component {
 public:
  std::string_view typeName() const override { return "LumSmoothCameraFollow"; }

  virtual bool SmoothFollow() const { return smoothFollow; }
  virtual void SetSmoothFollow(bool value) { smoothFollow = value; }
  virtual float SmoothTime() const { return smoothTime; }
  virtual void SetSmoothTime(float seconds) { smoothTime = seconds; }
  virtual lb::Transform* Target() const { return target.get(); }
  virtual void SetTarget(lb::Transform* value) { target = value; }
  virtual lb::Vec3 FollowOffset() const { return followOffset; }
  virtual void SetFollowOffset(lb::Vec3 value) { followOffset = value; }

  void LateUpdate() override;

  bool smoothFollow = false;
  float smoothTime = 0.5f;  // seconds to close most of the gap; below 0.0001 counts as 0.0001
  lb::Vec3 followOffset{};  // world space
  lb::Ref<lb::Transform> target;
  lb::Vec3 velocity{};  // the easing's state; a new target keeps it
};

}  // namespace lb::game
