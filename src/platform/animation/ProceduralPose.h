#pragma once

#include <string>
#include <string_view>

#include "platform/math/Quat.h"
#include "platform/math/Vec3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace lb {

class Animator;
class Time;

// Poses its object from an animator's state and parameters, for art without clips: while the
// animator's first layer is in `state`, the object swings about `swingAxis` and eases into a held
// offset, weighted by a float parameter. One pose per object; nest pivots to layer several (a
// run swing on the shoulder, a dance swing on a child of it). It moves nothing while it rests.
class ProceduralPose final : public Component {
 public:
  std::string_view typeName() const override { return "ProceduralPose"; }

  Ref<Animator> animator;         // none: the nearest animator on the object or above it
  std::string state;              // the state the pose plays in; empty: every state
  std::string parameter;          // float parameter that weights the pose; empty: full weight
  float parameterScale = 1.0f;    // weight per unit of the parameter, clamped to [0, 1]
  Vec3 swingAxis = Vec3::right;   // local axis of the swing
  float swingDegrees = 0.0f;      // amplitude at full weight
  float cyclesPerSecond = 1.0f;   // swings per second of animator time
  float phaseDegrees = 0.0f;      // offsets limbs against each other
  float bobHeight = 0.0f;         // metres of up-and-down, twice per swing, at full weight
  Vec3 holdDegrees = Vec3::zero;  // Euler offset held at full weight (a lean, a fall)
  float blendSeconds = 0.15f;     // time to ease the weight in or out; 0: at once

  float weight() const { return weight_; }

  void Awake() override;
  void LateUpdate() override;

 private:
  float TargetWeight(const Animator& source) const;
  void Apply();

  const Time* time_ = nullptr;  // the world's clock; the world outlives its components
  Quat restRotation_ = Quat::identity;
  Vec3 restPosition_ = Vec3::zero;
  int stateHash_ = 0;
  int parameterHash_ = 0;
  float weight_ = 0.0f;
  float phase_ = 0.0f;          // degrees, kept within one turn
  bool applied_ = false;        // the object is off its rest pose
  Quat held_ = Quat::identity;  // Quat::Euler(heldDegrees_ * heldWeight_)
  Vec3 heldDegrees_ = Vec3::zero;
  float heldWeight_ = -1.0f;  // below any weight: held_ is made on the first pose
  bool holds_ = false;        // held_ turns at all
};

}  // namespace lb
