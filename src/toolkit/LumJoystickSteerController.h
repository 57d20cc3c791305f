#pragma once

#include <string_view>

#include "platform/scene/Ref.h"
#include "platform/ui/Joystick.h"
#include "toolkit/LumSteerController.h"

namespace lb::game {

// Steers by the on-screen joystick when its owner calls Steer().
class LumJoystickSteerController : public LumSteerController {
 public:
  static constexpr std::string_view TypeName() { return "LumJoystickSteerController"; }
  std::string_view typeName() const override { return TypeName(); }

  using LumSteerController::Steer;
  // Nothing happens while the scene has no joystick.
  void Steer();

  // The first active joystick in the loaded scenes, found on first use.
  lb::Joystick* CurrentJoystick();

 private:
  lb::Ref<lb::Joystick> joystick;
};

}  // namespace lb::game
