#pragma once

#include <cstdint>

#include "core/KelRecordFields.h"

namespace lb::game {

// The level progress record, stored under "LevelInfo".
struct LumLevelInfoEntity {
  // Level number of the scene to load.
  std::int32_t CurrentLevelIndex = 0;
  // Number of advances made; the level label shows it plus one.
  std::int32_t FakeLevelIndex = 0;

  LumLevelInfoEntity() = default;
  LumLevelInfoEntity(std::int32_t currentLevelIndex, std::int32_t fakeLevelIndex)
      : CurrentLevelIndex(currentLevelIndex), FakeLevelIndex(fakeLevelIndex) {}

  bool operator==(const LumLevelInfoEntity&) const = default;

  // Stored properties, in this order.
  static constexpr auto Fields() {
    return KelRecordFields(KelField("CurrentLevelIndex", &LumLevelInfoEntity::CurrentLevelIndex),
                           KelField("FakeLevelIndex", &LumLevelInfoEntity::FakeLevelIndex));
  }
};

}  // namespace lb::game
