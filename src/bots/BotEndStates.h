#pragma once

#include <string_view>

#include "bots/BotState.h"

namespace lb::game {

// Where the winning bot ends. The controller is left alone: a walking bot finishes its walk.
class BotWinState : public BotState {
 public:
  static constexpr std::string_view TypeName() { return "BotWinState"; }
  std::string_view typeName() const override { return TypeName(); }
};

// Where every losing bot ends.
class BotFailedState : public BotState {
 public:
  static constexpr std::string_view TypeName() { return "BotFailedState"; }
  std::string_view typeName() const override { return TypeName(); }
};

}  // namespace lb::game
