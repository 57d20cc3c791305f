#pragma once

#include <string_view>

#include "platform/math/Vec3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace lb::game {

class BotInput;

// The bots and player layers derive BotInput, PlayerInput and CanonController from these, so the
// race rules can hold racers and cannons without depending on those layers.

// What the safety net asks of a racer, whichever drives it.
class FallingRacer {
 public:
  // Standing on ground now; asked every frame, so it must be cheap. Nobody knows by default.
  virtual bool StandsOnGround() const { return false; }
  // At position at once, standing still and obeying its driver again; its stage, backpack and
  // race state stay.
  virtual void PutBack(lb::Vec3 position) = 0;

 protected:
  FallingRacer() = default;
  ~FallingRacer() = default;
};

class BotInputBase : public lb::Component, public FallingRacer {
 public:
  std::string_view typeName() const override { return "BotInputBase"; }
  // The bot as the race events name it; BotInput answers with itself.
  virtual lb::Ref<BotInput> AsBotInput() = 0;
  // The referee holds bots back until the level starts.
  virtual void Activate() = 0;
  virtual void Disable() = 0;
  // Moves the racer's portal traveller, or without one its object.
  void PutBack(lb::Vec3 position) override;

 protected:
  BotInputBase() = default;
};

class PlayerInputBase : public lb::Component, public FallingRacer {
 public:
  std::string_view typeName() const override { return "PlayerInputBase"; }
  // Hands control from the cannon back to the body (the player's pass opened, or no balls left).
  virtual void DisableInteractiveController() = 0;
  // Moves the racer's portal traveller, or without one its object.
  void PutBack(lb::Vec3 position) override;

 protected:
  PlayerInputBase() = default;
};

class CanonControllerBase : public lb::Component {
 public:
  std::string_view typeName() const override { return "CanonControllerBase"; }

 protected:
  CanonControllerBase() = default;
};

}  // namespace lb::game
