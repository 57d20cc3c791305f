/*
 * Binds PlayerInput to the name by which content files refer to it, along with its base type and
 * the three members that data may fill in.
 */
#include "player/PlayerInputComponents.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/ui/Joystick.h"
#include "player/BodyController.h"
#include "player/CanonController.h"
#include "player/PlayerInput.h"
#include "race/ColorType.h"

namespace lb::game {

void RegisterPlayerInputComponents(lb::ComponentRegistry& registry) {
  registry.Register<PlayerInput>("PlayerInput")
      .Extends<PlayerInputBase>()
      .Field("joystick", &PlayerInput::joystick)
      .Field("controller", &PlayerInput::controller)
      .Field("colorType", &PlayerInput::colorType);
}

}  // namespace lb::game
