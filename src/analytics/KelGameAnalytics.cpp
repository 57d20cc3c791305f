/*
 * Forwards the facade's calls to the GameAnalyticsKit of the current world, translating
 * enumerations through explicit switches. A level outcome arrives from KelAnalyticsBase as a
 * progression event, has its status mapped by ToKit and reaches the kit with its text unchanged.
 * The kit is looked up again on each call, so no reference to it is kept here.
 */
#include "analytics/KelGameAnalytics.h"

#include <utility>

namespace lb::game {

// The base's Initialize(userId) calls SetUserId before coming here, so a non-empty identifier
// reaches the kit ahead of its initialisation.
void KelGameAnalytics::Initialize() {
  Kit().Initialize();
  SetIsInitialized(true);
}

void KelGameAnalytics::SetUserId(std::string userId) {
  // The kit must read the text first, because the move below may leave userId empty.
  Kit().SetCustomId(userId);
  KelAnalyticsBase::SetUserId(std::move(userId));
}

void KelGameAnalytics::NewAdEvent(KelAdAction adAction, KelAdType adType, std::string_view adProviderName,
                                  std::string_view adPlacement) {
  Kit().AddAdEvent(ToKit(adAction), ToKit(adType), adProviderName, adPlacement);
}

void KelGameAnalytics::NewAdEvent(KelAdAction adAction, KelAdType adType, std::string_view adProviderName,
                                  std::string_view adPlacement, KelAdError noAdReason) {
  Kit().AddAdEvent(ToKit(adAction), ToKit(adType), adProviderName, adPlacement, ToKit(noAdReason));
}

void KelGameAnalytics::NewDesignEvent(std::string_view eventName) { Kit().AddDesignEvent(eventName); }

void KelGameAnalytics::NewDesignEvent(std::string_view eventName, float eventValue) {
  Kit().AddDesignEvent(eventName, eventValue);
}

void KelGameAnalytics::NewProgressionEvent(KelAnalyticsProgressionStatus progressionStatus,
                                           std::string_view progression) {
  Kit().AddProgressionEvent(ToKit(progressionStatus), progression);
}

void KelGameAnalytics::NewProgressionEvent(KelAnalyticsProgressionStatus progressionStatus,
                                           std::string_view progression, std::int32_t score) {
  Kit().AddProgressionEvent(ToKit(progressionStatus), progression, score);
}

// The two sides number their actions differently: Loaded is 1 in the facade but 6 in the kit. A
// plain cast would give 1, which the kit's enumeration does not have.
GameAnalyticsKit::AdAction KelGameAnalytics::ToKit(KelAdAction value) {
  switch (value) {
    case KelAdAction::Loaded: return GameAnalyticsKit::AdAction::Loaded;
    case KelAdAction::Show: return GameAnalyticsKit::AdAction::Show;
    case KelAdAction::Error: return GameAnalyticsKit::AdAction::FailedShow;
    // Undefined and numbers outside the enumeration both fall to the return after the switch.
    // Having no default label lets a compiler warn when a new enumerator is left unmapped.
    case KelAdAction::Undefined: break;
  }
  return GameAnalyticsKit::AdAction::Undefined;
}

// Casting would go wrong here too: Banner is 4 in the facade, and 4 in the kit means Interstitial.
GameAnalyticsKit::AdType KelGameAnalytics::ToKit(KelAdType value) {
  switch (value) {
    case KelAdType::Video: return GameAnalyticsKit::AdType::Video;
    case KelAdType::RewardedVideo: return GameAnalyticsKit::AdType::RewardedVideo;
    case KelAdType::Interstitial: return GameAnalyticsKit::AdType::Interstitial;
    case KelAdType::Banner: return GameAnalyticsKit::AdType::Banner;
    case KelAdType::Undefined: break;
  }
  return GameAnalyticsKit::AdType::Undefined;
}

// The numbers agree on both sides, yet the switch still turns an unlisted one, say 9, into
// Undefined.
GameAnalyticsKit::AdError KelGameAnalytics::ToKit(KelAdError value) {
  switch (value) {
    case KelAdError::Unknown: return GameAnalyticsKit::AdError::Unknown;
    case KelAdError::Offline: return GameAnalyticsKit::AdError::Offline;
    case KelAdError::NoFill: return GameAnalyticsKit::AdError::NoFill;
    case KelAdError::InternalError: return GameAnalyticsKit::AdError::InternalError;
    case KelAdError::InvalidRequest: return GameAnalyticsKit::AdError::InvalidRequest;
    case KelAdError::UnableToPrecache: return GameAnalyticsKit::AdError::UnableToPrecache;
    case KelAdError::Undefined: break;
  }
  return GameAnalyticsKit::AdError::Undefined;
}

GameAnalyticsKit::ProgressionStatus KelGameAnalytics::ToKit(KelAnalyticsProgressionStatus value) {
  switch (value) {
    case KelAnalyticsProgressionStatus::Start: return GameAnalyticsKit::ProgressionStatus::Start;
    case KelAnalyticsProgressionStatus::Success: return GameAnalyticsKit::ProgressionStatus::Complete;
    case KelAnalyticsProgressionStatus::Fail: return GameAnalyticsKit::ProgressionStatus::Fail;
    case KelAnalyticsProgressionStatus::Undefined: break;
  }
  return GameAnalyticsKit::ProgressionStatus::Undefined;
}

}  // namespace lb::game
