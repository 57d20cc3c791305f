#pragma once

#include <string_view>

#include "platform/physics/Collision.h"
#include "platform/scene/Ref.h"
#include "race/RaceParticipants.h"

namespace lb {
class Joystick;
}

namespace lb::game {

class BodyController;
class CanonController;
class ColorType;
class IController;

// Routes the on-screen stick each frame: to the body while walking, or to the player's own
// cannon of the current stage while operating it; the cannon then fires whenever ready as long
// as the backpack holds balls. Sits beside BodyController and ColorType.
class PlayerInput : public PlayerInputBase {
 public:
  static constexpr std::string_view TypeName() { return "PlayerInput"; }
  std::string_view typeName() const override { return TypeName(); }

  // The machine being operated, or none while the body walks.
  IController* InteractiveController() const;
  void DisableInteractiveController() override;
  // The body's last ground test.
  bool StandsOnGround() const override;
  // Hands a cannon being operated back, then teleports the body.
  void PutBack(lb::Vec3 position) override;

  void Awake() override;
  void Update() override;
  void OnCollisionEnter(const lb::Collision& collision) override;

  lb::Ref<lb::Joystick> joystick;      // the first stick in the loaded scenes unless set
  lb::Ref<BodyController> controller;  // the body on the same object unless set
  // Runtime state, not level data. Only cannons can be operated; a Ref, so a destroyed cannon reads as none.
  lb::Ref<CanonController> interactiveController;
  lb::Ref<ColorType> colorType;  // the player's own colour on the same object unless set

 private:
  void TakeOver(CanonController& cannon);
};

}  // namespace lb::game
