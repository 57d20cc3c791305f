#include "platform/animation/ProceduralPose.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "platform/animation/Animator.h"
#include "platform/lifecycle/World.h"
#include "platform/math/Mathf.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace lb {

namespace {
// Bit for bit: the math types' == tolerates differences that would change the pose.
bool SameBits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }
bool SameBits(const Vec3& a, const Vec3& b) { return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z); }
bool SameBits(const Quat& a, const Quat& b) {
  return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z) && SameBits(a.w, b.w);
}
}  // namespace

void ProceduralPose::Awake() {
  restRotation_ = transform().localRotation();
  restPosition_ = transform().localPosition();
  stateHash_ = state.empty() ? 0 : Animator::StringToHash(state);
  parameterHash_ = parameter.empty() ? 0 : Animator::StringToHash(parameter);
  if (!animator) animator = GetComponentInParent<Animator>();
  time_ = &WorldOf(*this).time();
}

float ProceduralPose::TargetWeight(const Animator& source) const {
  if (!state.empty() && source.GetCurrentStateNameHash(0) != stateHash_) return 0.0f;
  if (parameter.empty()) return 1.0f;
  return std::clamp(source.GetFloat(parameterHash_) * parameterScale, 0.0f, 1.0f);
}

void ProceduralPose::LateUpdate() {
  const Animator* source = animator.get();
  if (!source || !source->isActiveAndEnabled()) return;
  const Time& time = *time_;
  const float seconds =
      (source->updateMode == AnimatorUpdateMode::UnscaledTime ? time.unscaledDeltaTime() : time.deltaTime()) *
      source->speed;
  const float target = TargetWeight(*source);
  weight_ = blendSeconds > 0 ? Mathf::MoveTowards(weight_, target, seconds / blendSeconds) : target;
  if (weight_ <= 0.0f) {
    // Back at rest: the swing starts from its beginning next time, and the object is left alone.
    phase_ = 0.0f;
    if (applied_) Apply();
    applied_ = false;
    return;
  }
  phase_ = std::fmod(phase_ + seconds * cyclesPerSecond * 360.0f, 360.0f);
  Apply();
  applied_ = true;
}

void ProceduralPose::Apply() {
  const float wave = std::sin((phase_ + phaseDegrees) * Mathf::Deg2Rad);
  const float swing = swingDegrees * wave * weight_;
  // The held offset changes only with the weight, which rests at full for most of a walk.
  if (weight_ != heldWeight_ || !SameBits(holdDegrees, heldDegrees_)) {
    held_ = Quat::Euler(holdDegrees * weight_);
    holds_ = !(held_.x == 0.0f && held_.y == 0.0f && held_.z == 0.0f && held_.w == 1.0f);
    heldWeight_ = weight_;
    heldDegrees_ = holdDegrees;
  }
  // Each write marks the whole subtree moved, so what this pose leaves as it is (the turn of a
  // body that only bobs, the place of a limb that only swings) is not written again.
  Transform& target = transform();
  // Turns of nothing are left out (they would only flip the sign of zeros), so that a pose
  // without a swing repeats exactly.
  Quat rotation = restRotation_;
  if (swing != 0.0f) rotation = rotation * Quat::AngleAxis(swing, swingAxis);
  if (holds_) rotation = rotation * held_;
  if (!SameBits(target.localRotation(), rotation.normalized())) target.set_localRotation(rotation);
  const Vec3 position = restPosition_ + Vec3::up * (bobHeight * std::abs(wave) * weight_);
  if (!SameBits(target.localPosition(), position)) target.set_localPosition(position);
}

}  // namespace lb
