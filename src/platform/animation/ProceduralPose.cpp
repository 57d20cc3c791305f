#include "platform/animation/ProceduralPose.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/Animator.h"
#include "platform/lifecycle/World.h"
#include "platform/math/Mathf.h"
#include "platform/scene/GameObject.h"

namespace lb {

void ProceduralPose::Awake() {
  restRotation_ = transform().localRotation();
  restPosition_ = transform().localPosition();
  stateHash_ = state.empty() ? 0 : Animator::StringToHash(state);
  parameterHash_ = parameter.empty() ? 0 : Animator::StringToHash(parameter);
  if (!animator) animator = GetComponentInParent<Animator>();
  time_ = &World::Current().time();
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
  // Exact: Vec3's == tolerates differences that would change the pose.
  const bool sameHold =
      holdDegrees.x == heldDegrees_.x && holdDegrees.y == heldDegrees_.y && holdDegrees.z == heldDegrees_.z;
  if (weight_ != heldWeight_ || !sameHold) {
    held_ = Quat::Euler(holdDegrees * weight_);
    heldWeight_ = weight_;
    heldDegrees_ = holdDegrees;
  }
  transform().set_localRotation(restRotation_ * Quat::AngleAxis(swing, swingAxis) * held_);
  transform().set_localPosition(restPosition_ + Vec3::up * (bobHeight * std::abs(wave) * weight_));
}

}  // namespace lb
