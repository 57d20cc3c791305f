#pragma once

#include <optional>

#include "analytics/KelAdLoadException.h"

namespace lb::game {

// How one showing of an advertisement went.
struct KelAdShowResult {
  std::optional<KelAdLoadException> Exception;  // set with IsFailed when the ad did not load
  bool IsCompleted = false;
  bool IsFailed = false;
  bool IsLoaded = false;
};

struct KelBannerAdShowResult : KelAdShowResult {};

struct KelInterstitialAdShowResult : KelAdShowResult {
  bool IsOpened = false;
};

struct KelRewardedAdShowResult : KelAdShowResult {
  bool IsOpened = false;
};

}  // namespace lb::game
