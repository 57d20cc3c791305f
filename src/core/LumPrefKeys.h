#pragma once

#include <array>
#include <cstdint>

#include "core/KelEnumNames.h"

namespace lb::game {

// Keys of the level framework's preferences; each is stored under the member's name.
enum class LumPrefKeys : std::int32_t {
  LevelInfo = 0,
  UserInfo = 1,
  CurrentLevel = 2,      // declared; nothing reads or writes it
  UnlockedMaxLevel = 3,  // declared; nothing reads or writes it
};

template <>
struct KelEnumNames<LumPrefKeys> {
  static constexpr bool kFlags = false;
  static constexpr std::array entries{
      KelEnumEntry<LumPrefKeys>{"LevelInfo", LumPrefKeys::LevelInfo},
      KelEnumEntry<LumPrefKeys>{"UserInfo", LumPrefKeys::UserInfo},
      KelEnumEntry<LumPrefKeys>{"CurrentLevel", LumPrefKeys::CurrentLevel},
      KelEnumEntry<LumPrefKeys>{"UnlockedMaxLevel", LumPrefKeys::UnlockedMaxLevel},
  };
};

}  // namespace lb::game
