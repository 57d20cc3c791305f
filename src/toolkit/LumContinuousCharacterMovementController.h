#pragma once

#include <string_view>

#include "toolkit/LumCharacterMovementController.h"

namespace lb::game {

// A toolkit character that moves by its input every frame.
class LumContinuousCharacterMovementController : public LumCharacterMovementController {
 public:
  static constexpr std::string_view TypeName() { return "LumContinuousCharacterMovementController"; }
  std::string_view typeName() const override { return TypeName(); }

  void Update() override { Move(); }
};

}  // namespace lb::game
