#pragma once

#include <string_view>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

class BotInput;

// The bots and player layers derive BotInput, PlayerInput and CanonController from these, so the
// race rules can hold racers and cannons without depending on those layers.

class BotInputBase : public lb::Component {
 public:
  std::string_view typeName() const override { return "BotInputBase"; }
  // The bot as the race events name it; BotInput answers with itself.
  virtual lb::Ref<BotInput> AsBotInput() = 0;
  // The referee holds bots back until the level starts.
  virtual void Activate() = 0;
  virtual void Disable() = 0;

 protected:
  BotInputBase() = default;
};

class PlayerInputBase : public lb::Component {
 public:
  std::string_view typeName() const override { return "PlayerInputBase"; }
  // Hands control from the cannon back to the body (the player's pass opened, or no balls left).
  virtual void DisableInteractiveController() = 0;

 protected:
  PlayerInputBase() = default;
};

class CanonControllerBase : public lb::Component {
 public:
  std::string_view typeName() const override { return "CanonControllerBase"; }

 protected:
  CanonControllerBase() = default;
};
