#pragma once

#include <cstdint>
#include <string_view>

#include "platform/math/Quat.h"
#include "platform/math/Vec3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace lb {

class CameraSystem;
class ComponentRegistry;

// A camera placement the camera brain can show. Of the enabled virtual cameras the one of
// highest priority is live; among equals, the one enabled or raised most recently.
// Each frame it places itself: at Follow + followOffset when it follows, looking at LookAt when
// it has one, else where its own transform stands.
class VirtualCamera final : public Component {
 public:
  std::string_view typeName() const override { return "VirtualCamera"; }
  ~VirtualCamera() override;

  int priority() const { return priority_; }
  // Raising the priority also makes it the most recent among cameras of equal priority.
  void set_priority(int value);

  Ref<Transform> Follow;                  // none: stays where its transform is
  Ref<Transform> LookAt;                  // none: keeps its own rotation
  Vec3 followOffset{0.0f, 0.0f, -10.0f};  // world space, from the Follow target
  float lookAtDamping = 0.0f;             // seconds to turn most of the way to the target; 0 turns at once
  float fieldOfView = 60.0f;              // vertical, degrees; the brain gives it to the camera

  // Ordering among equal priorities; larger is more recent.
  std::uint64_t liveOrder() const { return liveOrder_; }

  // Where this camera wants to be this frame; the camera system calls it before the brain.
  void UpdatePlacement(float deltaTime);
  Vec3 position() const { return transform().position(); }
  Quat rotation() const { return transform().rotation(); }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend void RegisterCameraComponents(ComponentRegistry& registry);
  int priority_ = 10;
  std::uint64_t liveOrder_ = 0;
  CameraSystem* system_ = nullptr;  // where it is registered while enabled; outlives it
};

}  // namespace lb
