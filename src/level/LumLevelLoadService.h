#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/KelGlobalSingletonBase.h"
#include "level/ILumLevelLoadService.h"
#include "level/LumLevelInfoService.h"
#include "level/LumLevelScene.h"
#include "platform/scene/Ref.h"
#include "platform/scenes/SceneManager.h"
#include "platform/signal/Signal.h"

namespace lb::game {

// Catalogues the level scenes of the build, loads the stored current level when it starts,
// restarts or advances on request and announces level scene loads and unloads on the bus.
// Sits in the start scene, on one object with the level end listener, and keeps that object
// across every load.
class LumLevelLoadService : public KelGlobalSingletonBase<LumLevelLoadService>, public ILumLevelLoadService {
 public:
  static constexpr std::string_view TypeName() { return "LumLevelLoadService"; }

  // Catalogued level scenes in build order. Only Construct rebuilds it; bus events point into it.
  const std::vector<LumLevelScene>& LevelScenes() const { return levelScenes_; }
  // Holder of the level progress; none before Construct or once it is gone.
  LumLevelInfoService* LevelInfoService() const { return levelInfoService_.get(); }

  // Text in front of the level number in a level scene's name.
  virtual std::string LevelScenePrefix() const { return "Level"; }
  // The level number: the digits that end the name.
  virtual std::string LevelSceneLevelIndexRegex() const { return R"(\d+$)"; }

  // Loads (or creates) the stored progress and catalogues the build's level scenes.
  virtual void Construct(LumLevelInfoService* levelInfoService);

  void LoadLevel(int levelIndex) override;
  void LoadNextLevel() override;
  // Loads the current level. When the build holds no level of that number, the error is logged
  // and the first catalogued level becomes the current one, is stored and loaded (unless the
  // progress holder keeps that number, see LumLevelInfoService::MayFallBackFrom).
  void RestartLevel() override;

  virtual void RegisterEventHandlers();
  virtual void UnRegisterEventHandlers();
  virtual void HandleOnSceneLoaded(lb::Scene& scene, lb::LoadSceneMode mode);
  virtual void HandleOnSceneUnloaded(const lb::SceneInfo& scene);
  // Hook for start-up configuration; nothing here.
  virtual void BootSceneLoaderConfiguration() {}

  void Start() override;
  void OnDestroy() override;

 protected:
  // The first catalogue entry with that number or build index, in build order; none if absent.
  const LumLevelScene* FindByLevelIndex(int levelIndex) const;
  const LumLevelScene* FindByBuildIndex(int buildIndex) const;

 private:
  void CatalogueLevelScenes();

  std::vector<LumLevelScene> levelScenes_;
  lb::Ref<LumLevelInfoService> levelInfoService_;
  lb::Disposable sceneLoaded_;
  lb::Disposable sceneUnloaded_;
};

}  // namespace lb::game
