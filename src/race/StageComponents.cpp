/*
 * Registers the stage classes and the bases they refer to under the names used in content files,
 * with one settable field each for Stage and StageManager.
 */
#include "race/StageComponents.h"

#include "platform/data/ComponentRegistry.h"
#include "race/Pass.h"
#include "race/RaceParticipants.h"
#include "race/Stage.h"
#include "race/StageManager.h"

namespace lb::game {

void RegisterStageComponents(lb::ComponentRegistry& registry) {
  // Bases first, so the later layers' classes can extend them.
  registry.Register<Pass>("Pass");
  registry.Register<BotInputBase>("BotInputBase");
  registry.Register<PlayerInputBase>("PlayerInputBase");
  registry.Register<CanonControllerBase>("CanonControllerBase");
  registry.Register<Stage>("Stage").Field("stageData", &Stage::stageData, {0, 99});
  // Stages, bots and the player are not fields here, as StageManager gathers them itself in Awake.
  registry.Register<StageManager>("StageManager").Field("stageSize", &StageManager::stageSize, {0, 10000});
}

}  // namespace lb::game
