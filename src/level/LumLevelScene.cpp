/*
 * Both loads hand the stored build index to whichever scene manager is current at the time of the
 * call.
 */
#include "level/LumLevelScene.h"

namespace lb::game {

lb::Result<lb::Scene*> LumLevelScene::Load(lb::LoadSceneMode mode) const {
  return lb::SceneManager::Current().LoadScene(buildIndex_, mode);
}

std::shared_ptr<lb::SceneLoadOperation> LumLevelScene::LoadAsync(lb::LoadSceneMode mode) const {
  return lb::SceneManager::Current().LoadSceneAsync(buildIndex_, mode);
}

}  // namespace lb::game
