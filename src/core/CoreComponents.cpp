#include "core/CoreComponents.h"

#include "core/EventManager.h"
#include "core/LumBootSceneLoader.h"
#include "platform/data/ComponentRegistry.h"

void RegisterCoreComponents(lb::ComponentRegistry& registry) {
  registry.Register<EventManager>("EventManager");
  registry.Register<LumBootSceneLoader>("LumBootSceneLoader");
}
