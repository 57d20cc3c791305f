/*
 * Turns kicks into a fading offset on the main camera. Kick only raises the trauma; LateUpdate
 * then lowers it frame by frame and writes the offset. OnDisable ends a shake at once.
 */
#include "ui/CameraShake.h"

#include <algorithm>
#include <cmath>

#include "platform/camera/Camera.h"
#include "platform/lifecycle/World.h"

namespace lb::game {

void CameraShake::Kick(float amount) { trauma_ = std::clamp(trauma_ + amount, 0.0f, 1.0f); }

lb::Vec3 CameraShake::OffsetAt(float trauma, float seconds) const {
  // With the default maxOffset, trauma 0.3 gives a strength of 0.0315 and trauma 0.6 gives 0.126,
  // four times as much.
  const float strength = maxOffset * trauma * trauma;
  const float t = seconds * frequency;
  // Incommensurate sines per axis: no visible pattern and no random draw.
  return lb::Vec3{std::sin(t * 1.00f) * 0.6f + std::sin(t * 2.31f) * 0.4f,
                  std::sin(t * 1.37f + 1.1f) * 0.6f + std::sin(t * 2.87f) * 0.4f, std::sin(t * 0.83f + 2.3f) * 0.3f} *
         strength;
}

void CameraShake::LateUpdate() {
  if (trauma_ <= 0.0f && !shaking_) return;
  const lb::Time& time = lb::WorldOf(*this).time();
  trauma_ = std::max(0.0f, trauma_ - decay * time.unscaledDeltaTime());
  lb::Camera* camera = lb::Camera::main(lb::WorldOf(*this));
  // Without a camera shaking_ keeps its value, so an offset still set is cleared once a camera is
  // back.
  if (!camera) return;
  camera->shakeOffset = trauma_ > 0.0f ? OffsetAt(trauma_, time.unscaledTime()) : lb::Vec3::zero;
  shaking_ = trauma_ > 0.0f;
}

void CameraShake::OnDisable() {
  trauma_ = 0.0f;
  if (shaking_)
    if (lb::Camera* camera = lb::Camera::main(lb::WorldOf(*this))) camera->shakeOffset = lb::Vec3::zero;
  shaking_ = false;
}

}  // namespace lb::game
