#pragma once

#include <string_view>

#include "platform/math/Vec3.h"
#include "platform/scene/Component.h"

namespace lb::game {

// A short shake of the drawn view: kicks add trauma that decays over real time, and the main
// camera's shake offset follows trauma squared, so small hits tremble and breaks jolt. Only the
// drawing moves; the camera's transform, and all the game reads of it, stays where it is.
// The wobble is a sum of sines of real time, so it draws no random numbers at all.
class CameraShake : public lb::Component {
 public:
  std::string_view typeName() const override { return "CameraShake"; }

  float maxOffset = 0.35f;  // world units at full trauma
  float decay = 1.6f;       // trauma lost per real second
  float frequency = 18.0f;  // wobbles per second, roughly

  // Adds to the trauma, which stays in [0, 1].
  void Kick(float amount);
  float trauma() const { return trauma_; }
  // The offset for the trauma and real time given.
  lb::Vec3 OffsetAt(float trauma, float seconds) const;

  void LateUpdate() override;
  void OnDisable() override;

 private:
  float trauma_ = 0.0f;
  bool shaking_ = false;  // an offset was set and must be cleared once trauma is gone
};

}  // namespace lb::game
