/*
 * Answers each ad request with an already finished, successful result, so a caller awaiting it
 * goes on at once.
 */
#include "analytics/KelFakeAdsManager.h"

namespace lb::game {

namespace {

template <class Result>
Result Shown() {
  // Exception stays empty, and IsOpened in the interstitial and rewarded results keeps its default
  // of false.
  Result result;
  result.IsLoaded = true;
  result.IsCompleted = true;
  result.IsFailed = false;
  return result;
}

}  // namespace

KelTask<KelBannerAdShowResult> KelFakeAdsManager::ShowBannerAdAsync() {
  return KelTask<KelBannerAdShowResult>::FromResult(Shown<KelBannerAdShowResult>());
}

KelTask<KelInterstitialAdShowResult> KelFakeAdsManager::ShowInterstitialAdAsync() {
  return KelTask<KelInterstitialAdShowResult>::FromResult(Shown<KelInterstitialAdShowResult>());
}

KelTask<KelRewardedAdShowResult> KelFakeAdsManager::ShowRewardedAdAsync() {
  return KelTask<KelRewardedAdShowResult>::FromResult(Shown<KelRewardedAdShowResult>());
}

}  // namespace lb::game
