#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "analytics/GameAnalyticsKit.h"
#include "analytics/KelAnalyticsBase.h"

namespace lb::game {

// The facade over the game-analytics service kit: maps the facade's enumerations onto the
// kit's and passes texts, values and scores through unchanged.
class KelGameAnalytics : public KelAnalyticsBase<KelGameAnalytics> {
 public:
  static constexpr std::string_view TypeName() { return "KelGameAnalytics"; }

  using KelAnalyticsBase::Initialize;
  // Initialises the kit, then counts as initialised.
  void Initialize() override;
  // Also hands the identifier to the kit.
  void SetUserId(std::string userId) override;

  void NewAdEvent(KelAdAction adAction, KelAdType adType, std::string_view adProviderName,
                  std::string_view adPlacement) override;
  void NewAdEvent(KelAdAction adAction, KelAdType adType, std::string_view adProviderName, std::string_view adPlacement,
                  KelAdError noAdReason) override;
  void NewDesignEvent(std::string_view eventName) override;
  void NewDesignEvent(std::string_view eventName, float eventValue) override;
  void NewProgressionEvent(KelAnalyticsProgressionStatus progressionStatus, std::string_view progression) override;
  void NewProgressionEvent(KelAnalyticsProgressionStatus progressionStatus, std::string_view progression,
                           std::int32_t score) override;

  // Values outside the mapped ones become the kit's Undefined.
  static GameAnalyticsKit::AdAction ToKit(KelAdAction value);
  static GameAnalyticsKit::AdType ToKit(KelAdType value);
  static GameAnalyticsKit::AdError ToKit(KelAdError value);
  static GameAnalyticsKit::ProgressionStatus ToKit(KelAnalyticsProgressionStatus value);

 private:
  static GameAnalyticsKit& Kit() { return GameAnalyticsKit::Current(); }
};

}  // namespace lb::game
