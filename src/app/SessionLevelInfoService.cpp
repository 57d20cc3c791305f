#include "app/SessionLevelInfoService.h"

#include "platform/lifecycle/World.h"
#include "platform/scene/GameObject.h"

namespace lb::game {

void SessionLevelInfoService::Construct() {
  if (HasLevelInfo()) return;
  LumLevelInfoService::Construct();
  LevelInfo().CurrentLevelIndex = firstLevelIndex_;
}

SessionLevelInfoService& SessionLevelInfoService::Install(std::int32_t firstLevelIndex) {
  lb::GameObject& holder = lb::World::Current().CreateGameObject("LevelInfo (this run only)");
  auto& service = holder.AddComponent<SessionLevelInfoService>(firstLevelIndex);
  // Asked for now, before any scene's copy wakes, so the singleton is this one.
  LumLevelInfoService::Instance();
  return service;
}

}  // namespace lb::game
