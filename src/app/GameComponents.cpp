/*
 * Passes the caller's registry through one fixed sequence of calls, the platform's first and then
 * the game's, module by module. No state is kept here, so the order of the calls is all this code
 * decides. A call for a new module belongs after those of the modules whose types its own derive
 * from.
 */
#include "app/GameComponents.h"

#include "analytics/AnalyticsComponents.h"
#include "bots/BotsComponents.h"
#include "core/CoreComponents.h"
#include "level/LevelFlowComponents.h"
#include "level/LevelPersistenceComponents.h"
#include "platform/PlatformComponents.h"
#include "player/BodyComponents.h"
#include "player/CannonComponents.h"
#include "player/PlayerInputComponents.h"
#include "race/DestructionComponents.h"
#include "race/PassComponents.h"
#include "race/RaceComponents.h"
#include "race/RefereeComponents.h"
#include "race/StageComponents.h"
#include "toolkit/ToolkitComponents.h"
#include "ui/UiComponents.h"

namespace lb::game {

// Lower layers first: derived types name their registered bases.
void RegisterGameComponents(lb::ComponentRegistry& registry) {
  // Comes before all the game's calls, so that a game component can name a platform type as its
  // base.
  lb::RegisterPlatformComponents(registry);
  RegisterCoreComponents(registry);
  RegisterLevelPersistenceComponents(registry);
  RegisterLevelFlowComponents(registry);
  RegisterRaceComponents(registry);
  RegisterStageComponents(registry);
  RegisterRefereeComponents(registry);
  RegisterPassComponents(registry);
  RegisterDestructionComponents(registry);
  RegisterBodyComponents(registry);
  RegisterCannonComponents(registry);
  RegisterPlayerInputComponents(registry);
  RegisterBotsComponents(registry);
  RegisterUiComponents(registry);
  RegisterAnalyticsComponents(registry);
  RegisterToolkitComponents(registry);
}

}  // namespace lb::game
