/*
 * Ties component types to the type names and field keys that level data uses. The strings are the
 * contract with that data: a C++ member can be renamed freely, but a changed string no longer
 * matches existing documents.
 */
#include "analytics/AnalyticsComponents.h"

#include "analytics/KelAdUnitIds.h"
#include "analytics/KelFakeAdsManager.h"
#include "analytics/KelGameAnalytics.h"
#include "analytics/LumLevelAnalyticsService.h"
#include "analytics/OrbrakAnalyticsEventsListener.h"
#include "platform/data/ComponentRegistry.h"

namespace lb::game {

void RegisterAnalyticsComponents(lb::ComponentRegistry& registry) {
  registry.Register<KelGameAnalytics>("KelGameAnalytics")
      .Field("isAutoInitialized", &KelAnalyticsBase<KelGameAnalytics>::isAutoInitialized);
  registry.Register<LumLevelAnalyticsService>("LumLevelAnalyticsService");
  registry.Register<OrbrakAnalyticsEventsListener>("OrbrakAnalyticsEventsListener");

  registry.Register<KelAdUnitIds>("KelAdUnitIds")
      .Field("bannerAdUnitId", &KelAdUnitIds::bannerAdUnitId)
      .Field("interstitialAdUnitId", &KelAdUnitIds::interstitialAdUnitId)
      .Field("rewardedAdUnitId", &KelAdUnitIds::rewardedAdUnitId);
  // Both members belong to the base template instantiated for this class. Keys need not match
  // member names: "AdUnitIdsDirectory" fills adUnitIdsDirectory_.
  registry.Register<KelFakeAdsManager>("KelFakeAdsManager")
      .Field("adUnitIds", &KelAdsManagerBase<KelFakeAdsManager>::adUnitIds_)
      .Field("AdUnitIdsDirectory", &KelAdsManagerBase<KelFakeAdsManager>::adUnitIdsDirectory_);
}

}  // namespace lb::game
