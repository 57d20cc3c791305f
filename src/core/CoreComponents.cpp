/*
 * Makes two component types known to the registry, each under the string that matches its class
 * name.
 */
#include "core/CoreComponents.h"

#include "core/EventManager.h"
#include "core/LumBootSceneLoader.h"
#include "platform/data/ComponentRegistry.h"

namespace lb::game {

void RegisterCoreComponents(lb::ComponentRegistry& registry) {
  registry.Register<EventManager>("EventManager");
  registry.Register<LumBootSceneLoader>("LumBootSceneLoader");
}

}  // namespace lb::game
