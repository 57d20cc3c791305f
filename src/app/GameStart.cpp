/*
 * Applies the seed and the level choice, each only if given, before loading scene 0, so the scene
 * starts with both.
 */
#include "app/GameStart.h"

#include "app/SessionLevelInfoService.h"
#include "platform/random/Random.h"
#include "platform/scenes/SceneManager.h"

namespace lb::game {

lb::Result<lb::Scene*> StartGame(const GameStartOptions& options) {
  if (options.seed) lb::Random::InitState(*options.seed);
  if (options.level) SessionLevelInfoService::Install(*options.level);
  return lb::SceneManager::Current().LoadScene(0);
}

}  // namespace lb::game
