#include "app/GameComponents.h"

#include "core/CoreComponents.h"
#include "platform/PlatformComponents.h"
#include "race/RaceComponents.h"

void RegisterGameComponents(lb::ComponentRegistry& registry) {
  lb::RegisterPlatformComponents(registry);
  RegisterCoreComponents(registry);
  RegisterRaceComponents(registry);
}
