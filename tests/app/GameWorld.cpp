#include "GameWorld.h"

#include "app/GameComponents.h"
#include "core/KelSingletons.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/lifecycle/World.h"
#include "platform/prefs/DataFolder.h"
#include "platform/rx/MessageBroker.h"

void StartFreshGame(const std::filesystem::path& dataFolder) {
  lb::World::Reset();
  lb::MessageBroker::Reset();
  KelSingletons::ResetAllForTests();
  lb::DataFolder::Set(dataFolder);
  RegisterGameComponents(lb::ComponentRegistry::Current());
}

void EndGame() {
  lb::MessageBroker::Reset();
  KelSingletons::ResetAllForTests();
  lb::DataFolder::Reset();
}
