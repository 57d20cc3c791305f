#include "race/RefereeComponents.h"

#include "platform/data/ComponentRegistry.h"
#include "race/EndTrigger.h"
#include "race/GameController.h"

namespace lb::game {

// The referee has no level data: whether the race is decided and which bots run are found out
// as the level plays, so a file cannot preset them.
void RegisterRefereeComponents(lb::ComponentRegistry& registry) {
  registry.Register<GameController>("GameController");
  registry.Register<EndTrigger>("EndTrigger")
      .Field("playerPosition", &EndTrigger::playerPosition)
      .Field("confetti", &EndTrigger::confetti)
      .Field("vmCamera", &EndTrigger::vmCamera);
}

}  // namespace lb::game
