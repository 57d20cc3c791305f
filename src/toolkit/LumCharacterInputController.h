#pragma once

#include <string_view>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Joystick.h"
#include "toolkit/ILumCharacterInputController.h"

namespace lb::game {

// A toolkit character's input from the on-screen joystick.
class LumCharacterInputController : public lb::Component, public ILumCharacterInputController {
 public:
  static constexpr std::string_view TypeName() { return "LumCharacterInputController"; }
  std::string_view typeName() const override { return TypeName(); }

  // Without a joystick in the scene a read gives the value stored last.
  float HorizontalAxisValue() override;
  void SetHorizontalAxisValue(float value) override { horizontalAxisValue = value; }
  float VerticalAxisValue() override;
  void SetVerticalAxisValue(float value) override { verticalAxisValue = value; }

  // The first active joystick in the loaded scenes, found on first use.
  lb::Joystick* CurrentJoystick();

 private:
  lb::Ref<lb::Joystick> joystick;
  float horizontalAxisValue = 0;
  float verticalAxisValue = 0;
};

}  // namespace lb::game
