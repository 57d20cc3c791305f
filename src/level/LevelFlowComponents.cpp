/*
 * Makes the level load service and the level end listener known to a component registry by name,
 * with no data fields.
 */
#include "level/LevelFlowComponents.h"

#include "level/LumLevelEndEventsListener.h"
#include "level/LumLevelLoadService.h"
#include "platform/data/ComponentRegistry.h"

namespace lb::game {

void RegisterLevelFlowComponents(lb::ComponentRegistry& registry) {
  registry.Register<LumLevelLoadService>("LumLevelLoadService");
  registry.Register<LumLevelEndEventsListener>("LumLevelEndEventsListener");
}

}  // namespace lb::game
