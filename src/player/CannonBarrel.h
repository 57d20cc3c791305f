#pragma once

#include <string_view>

#include "platform/math/Quat.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace lb::game {

class CanonController;

// Tilts a cannon's barrel with its firing power, so the power reads on screen: lowest power
// shows lowDegrees, highest highDegrees, about the object's local x (positive raises the
// muzzle). Put it on a visual pivot, never on the muzzle's parent: the shot keeps its own aim.
class CannonBarrel final : public lb::Component {
 public:
  std::string_view typeName() const override { return "CannonBarrel"; }

  lb::Ref<CanonController> cannon;  // none: the cannon on the object or above it
  float lowDegrees = -8.0f;
  float highDegrees = 8.0f;

  void Awake() override;
  void LateUpdate() override;

 private:
  lb::Quat restRotation_ = lb::Quat::identity;
  float shownPower_ = -1.0f;  // the power the pose shows; only a change moves it
};

}  // namespace lb::game
