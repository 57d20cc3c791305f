#pragma once

#include <string_view>

#include "bots/BotState.h"

namespace lb::game {

// Wanders to a random point of the bot's stage, then goes idle. The brain never picks it.
class BotJollyState : public BotState {
 public:
  static constexpr std::string_view TypeName() { return "BotJollyState"; }
  std::string_view typeName() const override { return TypeName(); }

  void OnEnable() override;
  void OnDisable() override;

 protected:
  void ReachedTarget() override;
};

}  // namespace lb::game
