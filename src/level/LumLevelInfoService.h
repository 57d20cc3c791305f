#pragma once

#include <optional>
#include <string_view>

#include "core/KelGlobalSingletonBase.h"
#include "level/ILumLevelInfoService.h"
#include "level/LumLevelInfoEntity.h"

// Loads, holds and saves the level progress record.
class LumLevelInfoService : public KelGlobalSingletonBase<LumLevelInfoService>, public ILumLevelInfoService {
 public:
  static constexpr std::string_view TypeName() { return "LumLevelInfoService"; }

  // The record, changed in place by the level load service. Read before Construct ran, it is
  // loaded first.
  LumLevelInfoEntity& LevelInfo();
  // Whether Construct ran (the record is loaded).
  bool HasLevelInfo() const { return levelInfo_.has_value(); }

  // Reads the stored record; a fresh (0, 0) record is created and saved when there is none (or
  // the stored one is not a valid record).
  virtual void Construct();
  // Stores the record in its current state. Before Construct there is nothing to store, and the
  // stored progress is left alone.
  virtual void Save();

 private:
  std::optional<LumLevelInfoEntity> levelInfo_;
};
