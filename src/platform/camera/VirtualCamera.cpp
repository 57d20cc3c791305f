/*
 * Places a virtual camera each frame from its optional targets and keeps its rank among equal
 * priorities. The position is set before the aim is worked out, so the rotation suits the new
 * position.
 */
#include "platform/camera/VirtualCamera.h"

#include <cmath>

#include "platform/camera/CameraSystem.h"
#include "platform/lifecycle/World.h"
#include "platform/scene/GameObject.h"

namespace lb {

VirtualCamera::~VirtualCamera() {
  if (system_) system_->Remove(*this);
}

void VirtualCamera::set_priority(int value) {
  // Lowering or repeating a priority keeps the old order number.
  if (value > priority_) liveOrder_ = WorldOf(*this).Service<CameraSystem>().NextLiveOrder();
  priority_ = value;
}

void VirtualCamera::UpdatePlacement(float deltaTime) {
  Transform& self = transform();
  if (Transform* target = Follow.get()) self.set_position(target->position() + followOffset);
  Transform* target = LookAt.get();
  if (!target) return;
  const Vec3 toTarget = target->position() - self.position();
  // Target and camera practically coincide, within 1e-5 units: there is no direction to look in,
  // so the rotation stays.
  if (toTarget.sqrMagnitude() < 1e-10f) return;
  const Quat aim = Quat::LookRotation(toTarget);
  if (lookAtDamping <= 0.0f || deltaTime <= 0.0f) {
    self.set_rotation(aim);
    return;
  }
  // Exponential approach: about 95 % of the turn after lookAtDamping seconds.
  const float t = 1.0f - std::exp(-3.0f * deltaTime / lookAtDamping);
  // With deltaTime 0.02 and lookAtDamping 0.5, t = 1 - exp(-0.12), about 0.113.
  self.set_rotation(Quat::Slerp(self.rotation(), aim, t));
}

void VirtualCamera::OnEnable() {
  system_ = &WorldOf(*this).Service<CameraSystem>();
  liveOrder_ = system_->NextLiveOrder();
  system_->Add(*this);
}

void VirtualCamera::OnDisable() {
  if (system_) system_->Remove(*this);
  system_ = nullptr;
}

}  // namespace lb
