/*
 * Reads both steering axes from one shared joystick reference, storing each value as it is read.
 */
#include "toolkit/LumCharacterInputController.h"

#include "platform/lifecycle/World.h"

namespace lb::game {

lb::Joystick* LumCharacterInputController::CurrentJoystick() {
  // With no joystick held, every call searches the scenes again, so one that appears later is
  // picked up.
  if (!joystick) joystick = lb::WorldOf(*this).FindObjectOfType<lb::Joystick>();
  return joystick.get();
}

float LumCharacterInputController::HorizontalAxisValue() {
  if (lb::Joystick* stick = CurrentJoystick()) horizontalAxisValue = stick->Horizontal();
  return horizontalAxisValue;
}

float LumCharacterInputController::VerticalAxisValue() {
  if (lb::Joystick* stick = CurrentJoystick()) verticalAxisValue = stick->Vertical();
  return verticalAxisValue;
}

}  // namespace lb::game
