/*
 * Registers the controller base, the body and the backpack by name, and ties each field name in
 * content to the member it fills.
 */
#include "player/BodyComponents.h"

#include "platform/data/ComponentRegistry.h"
#include "player/BodyBackpack.h"
#include "player/BodyController.h"
#include "player/Controller.h"

namespace lb::game {

void RegisterBodyComponents(lb::ComponentRegistry& registry) {
  registry.Register<Controller>("Controller");
  registry.Register<BodyController>("BodyController")
      .Extends<Controller>()
      .Field("speed", &BodyController::speed)
      .Field("rotationSpeed", &BodyController::rotationSpeed);
  // Only spacing and pickupDistance carry bounds, 0 to 10 and 0 to 100; the other fields are
  // registered without any.
  registry.Register<BodyBackpack>("BodyBackpack")
      .Field("backpackParent", &BodyBackpack::backpackParent)
      .Field("backpackPosition", &BodyBackpack::backpackPosition)
      .Field("spacing", &BodyBackpack::spacing, {0, 10})
      .Field("pickupDistance", &BodyBackpack::pickupDistance, {0, 100})
      .Field("interactionLayer", &BodyBackpack::interactionLayer);
}

}  // namespace lb::game
