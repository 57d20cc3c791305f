#include "race/RefereeComponents.h"

#include "platform/data/ComponentRegistry.h"
#include "race/EndTrigger.h"
#include "race/GameController.h"

// The referee's bots are readable for tools, but it collects them again as the level loads.
void RegisterRefereeComponents(lb::ComponentRegistry& registry) {
  registry.Register<GameController>("GameController")
      .Field("isGameOver", &GameController::isGameOver)
      .Field("bots", &GameController::bots);
  registry.Register<EndTrigger>("EndTrigger")
      .Field("playerPosition", &EndTrigger::playerPosition)
      .Field("confetti", &EndTrigger::confetti)
      .Field("vmCamera", &EndTrigger::vmCamera);
}
