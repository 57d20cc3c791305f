#pragma once

#include <string_view>

#include "bots/BotState.h"

namespace lb::game {

// Stands still with the navigation agent off; the next decision moves the bot on.
class BotIdleState : public BotState {
 public:
  static constexpr std::string_view TypeName() { return "BotIdleState"; }
  std::string_view typeName() const override { return TypeName(); }

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace lb::game
