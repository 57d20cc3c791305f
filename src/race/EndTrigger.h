#pragma once

#include <string_view>

#include "platform/camera/VirtualCamera.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace lb::game {

// The finish line: stages the player's arrival and ends the level a few real seconds later.
class EndTrigger : public lb::Component {
 public:
  static constexpr std::string_view TypeName() { return "EndTrigger"; }
  std::string_view typeName() const override { return TypeName(); }

  void OnTriggerEnter(lb::Collider& other) override;

  lb::Ref<lb::Transform> playerPosition;
  lb::Ref<lb::ParticleSystem> confetti;
  lb::Ref<lb::VirtualCamera> vmCamera;
};

}  // namespace lb::game
