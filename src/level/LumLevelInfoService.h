#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/KelGlobalSingletonBase.h"
#include "level/ILumLevelInfoService.h"
#include "level/LumLevelInfoEntity.h"

namespace lb::game {

// Loads, holds and saves the level progress record.
class LumLevelInfoService : public KelGlobalSingletonBase<LumLevelInfoService>, public ILumLevelInfoService {
 public:
  static constexpr std::string_view TypeName() { return "LumLevelInfoService"; }

  // The record, changed in place by the level load service. Read before Construct ran, it is
  // loaded first.
  LumLevelInfoEntity& LevelInfo();
  // Whether Construct ran (the record is loaded).
  bool HasLevelInfo() const { return levelInfo_.has_value(); }

  // The progress the game plays by, for readers outside the level flow (the level label, the
  // headless host): the loaded record of the live service, which may be a run's own (--level),
  // else the stored record; none without either. Creates no service.
  static std::optional<LumLevelInfoEntity> CurrentProgress(lb::World& world);

  // Reads the stored record; a fresh (0, 0) record is created and saved when there is none (or
  // the stored one is not a valid record).
  virtual void Construct();
  // Whether a current level number the build lacks may give way to the build's first level: a
  // stored number may; a number chosen for one run is for its caller to report.
  virtual bool MayFallBackFrom(std::int32_t /*levelIndex*/) const { return true; }
  // Stores the record in its current state. Before Construct there is nothing to store, and the
  // stored progress is left alone.
  virtual void Save();

 private:
  std::optional<LumLevelInfoEntity> levelInfo_;
};

}  // namespace lb::game
