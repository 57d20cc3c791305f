#pragma once

#include <memory>
#include <string>

#include "platform/log/Problems.h"
#include "platform/scenes/SceneManager.h"

namespace lb::game {

// One level of the catalogue: a build scene whose name ends in the level prefix and a number.
// Owned by the level load service's catalogue.
class LumLevelScene {
 public:
  LumLevelScene(int buildIndex, int levelIndex, std::string name, std::string path)
      : buildIndex_(buildIndex), levelIndex_(levelIndex), name_(std::move(name)), path_(std::move(path)) {}

  // Position of the scene in the build list.
  int BuildIndex() const { return buildIndex_; }
  // The number at the end of the scene's name.
  int LevelIndex() const { return levelIndex_; }
  // File name without directory and extension.
  const std::string& Name() const { return name_; }
  // As the build list gives it.
  const std::string& Path() const { return path_; }

  // At once, replacing every loaded scene but the persistent one.
  lb::Result<lb::Scene*> Load() const { return Load(lb::LoadSceneMode::Single); }
  lb::Result<lb::Scene*> Load(lb::LoadSceneMode mode) const;
  // In the background over the next frames.
  std::shared_ptr<lb::SceneLoadOperation> LoadAsync() const { return LoadAsync(lb::LoadSceneMode::Single); }
  std::shared_ptr<lb::SceneLoadOperation> LoadAsync(lb::LoadSceneMode mode) const;

  bool operator==(const LumLevelScene&) const = default;

 private:
  int buildIndex_;
  int levelIndex_;
  std::string name_;
  std::string path_;
};

}  // namespace lb::game
