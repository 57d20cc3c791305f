#pragma once

#include <cstdint>

namespace lb::game {

// The facade's own enumerations; the game-analytics adapter maps them onto the kit's values.

enum class KelAnalyticsProgressionStatus : std::int32_t { Undefined = 0, Start = 1, Success = 2, Fail = 3 };

enum class KelAdAction : std::int32_t { Undefined = 0, Loaded = 1, Show = 2, Error = 3 };

enum class KelAdType : std::int32_t { Undefined = 0, Video = 1, RewardedVideo = 2, Interstitial = 3, Banner = 4 };

enum class KelAdError : std::int32_t {
  Undefined = 0,
  Unknown = 1,
  Offline = 2,
  NoFill = 3,
  InternalError = 4,
  InvalidRequest = 5,
  UnableToPrecache = 6,
};

}  // namespace lb::game
