#pragma once

#include <string_view>

#include "platform/math/Quat.h"
#include "platform/math/Vec3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace lb {

class CameraSystem;
class ComponentRegistry;
class VirtualCamera;

enum class CameraBlendStyle {
  Cut,        // jumps at once
  EaseInOut,  // slow, fast, slow
  Linear,
};

// Sits on the camera object and puts it where the live virtual camera is. When the live
// camera changes, the pose (and field of view) moves over defaultBlend seconds from where the
// camera stood to the new camera; the first camera ever live is cut to.
class CameraBrain final : public Component {
 public:
  std::string_view typeName() const override { return "CameraBrain"; }
  ~CameraBrain() override;

  float defaultBlend = 0.5f;  // seconds; 0 cuts
  CameraBlendStyle blendStyle = CameraBlendStyle::EaseInOut;
  bool ignoreTimeScale = false;  // blend on real time

  VirtualCamera* activeVirtualCamera() const { return live_.get(); }
  bool isBlending() const { return blendDuration_ > 0.0f; }

  // Follows the live camera for one frame; the camera system calls it after every virtual
  // camera has placed itself.
  void UpdateView(VirtualCamera* live, float deltaTime);

  void OnEnable() override;
  void OnDisable() override;

 private:
  float Weight(float progress) const;

  Ref<VirtualCamera> live_;
  bool everLive_ = false;
  Vec3 fromPosition_;
  Quat fromRotation_;
  float fromFieldOfView_ = 60.0f;
  float blendElapsed_ = 0.0f;
  float blendDuration_ = 0.0f;      // 0 while not blending
  CameraSystem* system_ = nullptr;  // where it is registered while enabled; outlives it
};

}  // namespace lb
