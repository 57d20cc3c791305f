#pragma once

#include <string>

#include "analytics/KelAdShowResult.h"
#include "analytics/KelAdUnitIds.h"
#include "analytics/KelTask.h"
#include "core/IKelInitializable.h"

namespace lb::game {

// What a game asks of an advertising manager. Each showing's result arrives when the attempt is over.
class IKelAdsManager : public IKelInitializable {
 public:
  // Whether a real ad network can serve this build's platform.
  virtual bool IsSupportedPlatform() const = 0;
  // Whether the test unit identifiers are to be used.
  virtual bool IsTestAdsEnabled() const = 0;
  // The identifiers in use; none when there are none. Owned by the resources service.
  virtual KelAdUnitIds* AdUnitIds() = 0;
  virtual void SetAdUnitIds(KelAdUnitIds* adUnitIds) = 0;
  // Resource folder of the identifier assets, ending in a slash.
  virtual const std::string& AdUnitIdsDirectory() const = 0;
  virtual void SetAdUnitIdsDirectory(std::string directory) = 0;

  virtual void HideBannerAd() = 0;
  virtual KelTask<KelBannerAdShowResult> ShowBannerAdAsync() = 0;
  virtual KelTask<KelInterstitialAdShowResult> ShowInterstitialAdAsync() = 0;
  virtual KelTask<KelRewardedAdShowResult> ShowRewardedAdAsync() = 0;
};

}  // namespace lb::game
