#pragma once

#include <string_view>

#include "bots/BotState.h"

namespace lb::game {

// Takes the bot through its opened pass: moves it on one stage at once, then walks it into a
// portal (whose teleport ends the state) or over a bridge to a random point of the new stage.
// Moving on may end the race inside the entry; the bot then still walks on.
class BotMovementState : public BotState {
 public:
  static constexpr std::string_view TypeName() { return "BotMovementState"; }
  std::string_view typeName() const override { return TypeName(); }

  static constexpr float kApproachLineSeconds = 10000.0f;
  static constexpr float kCrossingLineSeconds = 500000.0f;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  void ReachedTarget() override;
};

}  // namespace lb::game
