/*
 * Drives the transform and field of view of the camera object from the live virtual camera.
 * OnEnable registers with the world's CameraSystem, which then calls UpdateView with the live
 * camera and a time step. A change of live camera records the starting pose and a duration; that
 * call and later ones move from there towards the target's current pose, so a moving target is
 * followed even during a blend.
 */
#include "platform/camera/CameraBrain.h"

#include "platform/camera/Camera.h"
#include "platform/camera/CameraSystem.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/math/Mathf.h"
#include "platform/scene/GameObject.h"

namespace lb {

CameraBrain::~CameraBrain() {
  if (system_) system_->Remove(*this);
}

void CameraBrain::OnEnable() {
  system_ = &WorldOf(*this).Service<CameraSystem>();
  system_->Add(*this);
}

void CameraBrain::OnDisable() {
  if (system_) system_->Remove(*this);
  system_ = nullptr;
}

float CameraBrain::Weight(float progress) const {
  const float t = Mathf::Clamp01(progress);
  return blendStyle == CameraBlendStyle::EaseInOut ? t * t * (3.0f - 2.0f * t) : t;
}

void CameraBrain::UpdateView(VirtualCamera* live, float deltaTime) {
  Camera* camera = GetComponent<Camera>();
  if (live != live_.get()) {
    live_ = live;
    if (!live) return;  // nothing to show: the camera stays where it is
    const bool cut = !everLive_ || blendStyle == CameraBlendStyle::Cut || defaultBlend <= 0.0f;
    everLive_ = true;
    // A blend starts from wherever the camera stands now, even in the middle of another blend.
    fromPosition_ = transform().position();
    fromRotation_ = transform().rotation();
    fromFieldOfView_ = camera ? camera->fieldOfView : live->fieldOfView;
    blendElapsed_ = 0.0f;
    blendDuration_ = cut ? 0.0f : defaultBlend;
  }
  if (!live) return;

  Vec3 position = live->position();
  Quat rotation = live->rotation();
  float fieldOfView = live->fieldOfView;
  if (isBlending()) {
    blendElapsed_ += deltaTime;
    const float w = Weight(blendElapsed_ / blendDuration_);
    position = Vec3::Lerp(fromPosition_, position, w);
    rotation = Quat::Slerp(fromRotation_, rotation, w);
    fieldOfView = Mathf::Lerp(fromFieldOfView_, fieldOfView, w);
    // Cleared only after this frame's pose is worked out; from the next frame the live pose is
    // copied unblended.
    if (blendElapsed_ >= blendDuration_) blendDuration_ = 0.0f;
  }
  transform().SetPositionAndRotation(position, rotation);
  if (camera) camera->fieldOfView = fieldOfView;
}

}  // namespace lb
