#pragma once

#include <string_view>

#include "bots/BotState.h"

namespace lb::game {

// Walks to the nearest collectable ball of the bot's colour, as it lay when the state began;
// the backpack picks balls up on the way. Idle on arrival, or at once when no ball is in range.
class BotBombState : public BotState {
 public:
  static constexpr std::string_view TypeName() { return "BotBombState"; }
  std::string_view typeName() const override { return TypeName(); }

  void OnEnable() override;
  void OnDisable() override;

 protected:
  void ReachedTarget() override;
};

}  // namespace lb::game
