/*
 * Each late frame turns the cannon's power into a share of its range and tilts the barrel from its
 * recorded rest rotation.
 */
#include "player/CannonBarrel.h"

#include <algorithm>

#include "platform/math/Mathf.h"
#include "platform/scene/GameObject.h"
#include "player/CanonController.h"

namespace lb::game {

void CannonBarrel::Awake() {
  restRotation_ = transform().localRotation();
  if (!cannon) cannon = GetComponentInParent<CanonController>();
}

void CannonBarrel::LateUpdate() {
  const CanonController* source = cannon.get();
  if (!source) return;
  const float power = source->CurrentFirePower();
  if (power == shownPower_) return;
  shownPower_ = power;
  const float span = source->powerRange.y - source->powerRange.x;
  // For a range of 10 to 30, power 15 gives 0.25, which is -4 degrees with the default limits; an
  // empty range shows the middle.
  const float t = span > 0 ? std::clamp((power - source->powerRange.x) / span, 0.0f, 1.0f) : 0.5f;
  // Our x rotation lowers the forward axis for positive angles, hence the minus.
  transform().set_localRotation(restRotation_ * lb::Quat::Euler(-lb::Mathf::Lerp(lowDegrees, highDegrees, t), 0, 0));
}

}  // namespace lb::game
