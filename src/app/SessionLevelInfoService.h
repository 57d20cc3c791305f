#pragma once

#include <cstdint>

#include "level/LumLevelInfoService.h"

namespace lb::game {

// The level progress of a run that starts at a chosen level (--level): read from the store once,
// then kept in memory only, so playing on advances it for this run while the stored progress
// stays exactly as it was.
class SessionLevelInfoService : public LumLevelInfoService {
 public:
  explicit SessionLevelInfoService(std::int32_t firstLevelIndex) : firstLevelIndex_(firstLevelIndex) {}

  // Takes the stored record with the chosen level in it; later calls keep the run's own record.
  void Construct() override;
  // The chosen level is reported when missing, never replaced.
  bool MayFallBackFrom(std::int32_t levelIndex) const override { return levelIndex != firstLevelIndex_; }
  // Keeps the stored progress untouched.
  void Save() override {}

  // Puts one in front of the start scene's service: it becomes the level progress of the run,
  // and the start scene's own copy gives way to it as a duplicate.
  static SessionLevelInfoService& Install(std::int32_t firstLevelIndex);

 private:
  std::int32_t firstLevelIndex_;
};

}  // namespace lb::game
