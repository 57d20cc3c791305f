#pragma once

namespace lb::game {

// What other components ask of the level load service.
class ILumLevelLoadService {
 public:
  virtual ~ILumLevelLoadService() = default;

  // Loads the stored current level again.
  virtual void RestartLevel() = 0;
  // Loads the first catalogued scene with this level number.
  virtual void LoadLevel(int levelIndex) = 0;
  // Advances the stored progress, saves it and loads the level it points to.
  virtual void LoadNextLevel() = 0;
};

}  // namespace lb::game
