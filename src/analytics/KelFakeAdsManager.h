#pragma once

#include <string_view>

#include "analytics/KelAdsManagerBase.h"

namespace lb::game {

// Pretends every advertisement was shown: each showing completes at once, loaded and completed.
class KelFakeAdsManager : public KelAdsManagerBase<KelFakeAdsManager> {
 public:
  static constexpr std::string_view TypeName() { return "KelFakeAdsManager"; }

  // Only counts as initialised; the base's platform check is not wanted here.
  void Initialize() override { SetIsInitialized(true); }

  void HideBannerAd() override {}
  KelTask<KelBannerAdShowResult> ShowBannerAdAsync() override;
  KelTask<KelInterstitialAdShowResult> ShowInterstitialAdAsync() override;
  KelTask<KelRewardedAdShowResult> ShowRewardedAdAsync() override;
};

}  // namespace lb::game
