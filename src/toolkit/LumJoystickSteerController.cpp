/*
 * Feeds the joystick's two axes into the inherited Steer, which applies the steer mode.
 */
#include "toolkit/LumJoystickSteerController.h"

#include "platform/lifecycle/World.h"

namespace lb::game {

void LumJoystickSteerController::Steer() {
  if (lb::Joystick* stick = CurrentJoystick()) Steer(stick->Horizontal(), stick->Vertical());
}

lb::Joystick* LumJoystickSteerController::CurrentJoystick() {
  // Searches again on each call while no joystick is held.
  if (!joystick) joystick = lb::WorldOf(*this).FindObjectOfType<lb::Joystick>();
  return joystick.get();
}

}  // namespace lb::game
