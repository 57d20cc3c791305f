#pragma once

#include <string_view>

#include "platform/math/Vec3.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"

namespace lb::game {

// Plays a celebration by activating an object holding effects (particle systems that play
// when enabled), kept inactive until then.
class KelEffectsPlayer : public lb::Component {
 public:
  std::string_view typeName() const override { return "KelEffectsPlayer"; }

  // Activates the effects where they stand.
  void Play();
  // Moves the effects to a world position, then activates them.
  void PlayAt(lb::Vec3 position);

  lb::Ref<lb::GameObject> effects;  // level data
};

}  // namespace lb::game
