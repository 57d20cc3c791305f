/*
 * Enters the three services for level progress, user record and saving at quit in a component
 * registry, each under the string its TypeName() returns.
 */
#include "level/LevelPersistenceComponents.h"

#include "level/LumAutoSaveService.h"
#include "level/LumLevelInfoService.h"
#include "level/LumUserInfoService.h"
#include "platform/data/ComponentRegistry.h"

namespace lb::game {

void RegisterLevelPersistenceComponents(lb::ComponentRegistry& registry) {
  registry.Register<LumLevelInfoService>("LumLevelInfoService");
  registry.Register<LumUserInfoService>("LumUserInfoService");
  registry.Register<LumAutoSaveService>("LumAutoSaveService");
}

}  // namespace lb::game
