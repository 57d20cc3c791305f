/*
 * Resets the engine before and after a game test; the data folder and the component registrations
 * follow the first reset, so that they belong to the fresh game.
 */
#include "GameWorld.h"

#include "EngineReset.h"
#include "app/GameComponents.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/prefs/DataFolder.h"

namespace lb::testing {

void StartFreshGame(const std::filesystem::path& dataFolder) {
  lb::testing::ResetEngineForTests();
  lb::DataFolder::Set(dataFolder);
  game::RegisterGameComponents(lb::ComponentRegistry::Current());
}

void EndGame() {
  lb::testing::ResetEngineForTests();
  lb::DataFolder::Reset();
}

}  // namespace lb::testing
