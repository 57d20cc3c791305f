/*
 * Checks the ads managers without a real ad network: the fake one, whose showings finish at once,
 * and the shared base class, through a small test subclass. A test adds the subclass to the
 * fixture's world as a component, sets its public fields and only then calls Initialize or
 * AdUnitIds, which depend on those answers. The outcome is judged by the pointers and flags
 * returned and by the messages a LogCapture gathered, so the capture has to exist before the call
 * under test.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "analytics/KelAdsManagerBase.h"
#include "analytics/KelFakeAdsManager.h"
#include "analytics_fixture.h"
#include "platform/log/Log.h"
#include "platform/routine/RoutineService.h"

namespace lb::game {

namespace {

using lb::testing::AnalyticsTest;

using lb::LogLevel;

// A manager whose platform answers a test sets.
class TestAdsManager : public KelAdsManagerBase<TestAdsManager> {
 public:
  static constexpr std::string_view TypeName() { return "TestAdsManager"; }

  // These defaults describe a supported Android platform with test ads off. A test changes just
  // the answer it is about, before the base class asks for it.
  bool supported = true;
  bool testAds = false;
  // Only a view: the text must outlive the manager, as the string literals used here do.
  std::string_view platformName = "Android";

  bool IsSupportedPlatform() const override { return supported; }
  bool IsTestAdsEnabled() const override { return testAds; }
  using KelAdsManagerBase::FakeAdsManager;

  void HideBannerAd() override {}
  KelTask<KelBannerAdShowResult> ShowBannerAdAsync() override { return KelTask<KelBannerAdShowResult>::FromResult({}); }
  KelTask<KelInterstitialAdShowResult> ShowInterstitialAdAsync() override {
    return KelTask<KelInterstitialAdShowResult>::FromResult({});
  }
  KelTask<KelRewardedAdShowResult> ShowRewardedAdAsync() override {
    return KelTask<KelRewardedAdShowResult>::FromResult({});
  }

 protected:
  std::string_view BuildPlatformName() const override { return platformName; }
};

class AdsTest : public AnalyticsTest {
 protected:
  TestAdsManager& MakeManager() { return world().CreateGameObject("ads").AddComponent<TestAdsManager>(); }
};

void ExpectShown(const KelAdShowResult& result) {
  EXPECT_TRUE(result.IsLoaded);
  EXPECT_TRUE(result.IsCompleted);
  EXPECT_FALSE(result.IsFailed);
  EXPECT_FALSE(result.Exception.has_value());
}

TEST_F(AdsTest, FakeShowingsCompleteWithoutWaitingAFrame) {
  KelFakeAdsManager* fake = KelFakeAdsManager::Instance();
  ASSERT_NE(fake, nullptr);
  std::optional<KelBannerAdShowResult> banner;
  std::optional<KelInterstitialAdShowResult> interstitial;
  std::optional<KelRewardedAdShowResult> rewarded;
  // The closure is kept in a named variable because the coroutine reaches its captures through it;
  // a temporary closure would be gone by the time a suspended routine resumed.
  auto showAll = [&]() -> lb::Routine {
    banner = co_await fake->ShowBannerAdAsync();
    interstitial = co_await fake->ShowInterstitialAdAsync();
    rewarded = co_await fake->ShowRewardedAdAsync();
  };

  lb::StartRoutine(*fake, showAll());

  // No frame is stepped after StartRoutine, so the three results are set only if no await had to
  // wait for one. ASSERT stops the test before an empty optional is dereferenced.
  ASSERT_TRUE(banner && interstitial && rewarded);
  ExpectShown(*banner);
  ExpectShown(*interstitial);
  EXPECT_FALSE(interstitial->IsOpened);
  ExpectShown(*rewarded);
  EXPECT_FALSE(rewarded->IsOpened);
  EXPECT_TRUE(fake->ShowBannerAdAsync().IsCompleted());
}

TEST_F(AdsTest, FakeManagerInitialisesWithoutAPlatformCheck) {
  lb::LogCapture log;
  KelFakeAdsManager* fake = KelFakeAdsManager::Instance();

  EXPECT_TRUE(fake->IsInitialized());
  EXPECT_EQ(log.entries().size(), 0u);
}

TEST_F(AdsTest, UnitIdsDefaultToTheNetworksTestUnits) {
  const KelAdUnitIds ids;
  EXPECT_EQ(ids.BannerAdUnitId(), "ca-app-pub-3940256099942544/6300978111");
  EXPECT_EQ(ids.InterstitialAdUnitId(), "ca-app-pub-3940256099942544/1033173712");
  EXPECT_EQ(ids.RewardedAdUnitId(), "ca-app-pub-3940256099942544/5224354917");
}

TEST_F(AdsTest, UnitIdsAreLookedUpByPlatformAndTestSwitch) {
  for (const bool testAds : {false, true}) {
    // The second pass needs a world of its own; registration and the new manager have to follow
    // the reset in this order.
    lb::World::Reset();
    RegisterAnalyticsComponents(lb::ComponentRegistry::Current());
    TestAdsManager& manager = MakeManager();
    manager.testAds = testAds;

    KelAdUnitIds* ids = manager.AdUnitIds();

    ASSERT_NE(ids, nullptr) << "test ads " << testAds;
    // Both passes expect the same banner id, so the resource path is what tells the two lookups
    // apart: false picks KelAndroidAdUnitIds, true picks KelAndroidTestAdUnitIds.
    EXPECT_EQ(ids->resourcePath(), testAds ? "Monetization/Ads/AdUnitIds/KelAndroidTestAdUnitIds"
                                           : "Monetization/Ads/AdUnitIds/KelAndroidAdUnitIds");
    EXPECT_EQ(ids->BannerAdUnitId(), KelAdUnitIds().BannerAdUnitId());
  }
}

TEST_F(AdsTest, UnitIdsSetExplicitlyStopTheLookup) {
  TestAdsManager& manager = MakeManager();
  // A lookup in this folder would find nothing and log an error, so the empty log below shows that
  // none was made.
  manager.SetAdUnitIdsDirectory("Nowhere/");
  KelAdUnitIds own;
  lb::LogCapture log;

  manager.SetAdUnitIds(&own);

  EXPECT_EQ(manager.AdUnitIds(), &own);
  EXPECT_EQ(log.entries().size(), 0u);
}

TEST_F(AdsTest, MissingUnitIdsAreAnErrorNamingTheFolder) {
  for (const std::string_view platform : {"Android", ""}) {
    TestAdsManager& manager = MakeManager();
    manager.platformName = platform;
    manager.SetAdUnitIdsDirectory("Monetization/Elsewhere/");
    // Made afresh in each pass, so the count of one holds per manager and not for both together.
    lb::LogCapture log;

    EXPECT_EQ(manager.AdUnitIds(), nullptr);

    EXPECT_EQ(log.Count(LogLevel::Error, "Could not find any 'KelAdUnitIds' file under 'Monetization/Elsewhere/' path"),
              1u)
        << "platform '" << platform << "'";
  }
}

TEST_F(AdsTest, UnsupportedPlatformFallsBackOnTheFakeManagerWithAWarning) {
  TestAdsManager& manager = MakeManager();
  manager.supported = false;
  lb::LogCapture log;

  manager.Initialize();

  EXPECT_TRUE(manager.IsInitialized());
  EXPECT_EQ(manager.FakeAdsManager(), KelFakeAdsManager::Instance());
  // The warning names the platform the test runs on, not platformName, so the expected text is put
  // together at run time.
  EXPECT_TRUE(log.Contains(LogLevel::Warning, std::string(KelRunningPlatformName()) +
                                                  " is unsupported platform for 'Tarnwick Ads'. Using fake one."));
  EXPECT_EQ(manager.AdUnitIds(), nullptr);  // nothing to look up where no network serves
  EXPECT_FALSE(log.Contains(LogLevel::Error, "KelAdUnitIds"));
}

TEST_F(AdsTest, SupportedPlatformLeavesSetUpToTheConcreteManager) {
  TestAdsManager& manager = MakeManager();
  manager.Initialize();
  EXPECT_EQ(manager.FakeAdsManager(), nullptr);
}

}  // namespace

}  // namespace lb::game
