#pragma once

#include <string>

#include "platform/data/DataAsset.h"

namespace lb {
class ComponentRegistry;
}

namespace lb::game {

// The advertising unit identifiers of one platform. The defaults are the ad network's published
// test units; a game puts its own into the asset.
class KelAdUnitIds : public lb::DataAsset {
 public:
  const std::string& BannerAdUnitId() const { return bannerAdUnitId; }
  const std::string& InterstitialAdUnitId() const { return interstitialAdUnitId; }
  const std::string& RewardedAdUnitId() const { return rewardedAdUnitId; }

 private:
  friend void RegisterAnalyticsComponents(lb::ComponentRegistry& registry);

  std::string bannerAdUnitId = "ca-app-pub-3940256099942544/6300978111";
  std::string interstitialAdUnitId = "ca-app-pub-3940256099942544/1033173712";
  std::string rewardedAdUnitId = "ca-app-pub-3940256099942544/5224354917";
};

}  // namespace lb::game
