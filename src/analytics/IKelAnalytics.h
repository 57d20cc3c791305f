/*
 * Declares the calls by which game code reports level outcomes, ad events and design events
 * without naming a concrete service. In KelAnalyticsBase the level calls all end in
 * NewProgressionEvent, so an implementation built on it supplies only the New... calls.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "analytics/KelAnalyticsEnums.h"
#include "core/IKelInitializable.h"
#include "core/IKelNamable.h"

namespace lb::game {

// The game's only way to the game-analytics service. Texts are borrowed for the call.
class IKelAnalytics : public IKelInitializable, public IKelNamable {
 public:
  using IKelInitializable::Initialize;

  // When this is false, Start in KelAnalyticsBase returns at once and someone must call
  // Initialize, so it has to be changed before Start runs.
  virtual bool IsAutoInitialized() const = 0;
  virtual void SetIsAutoInitialized(bool value) = 0;
  // Empty until one is given.
  virtual const std::string& UserId() const = 0;
  virtual void SetUserId(std::string userId) = 0;

  // An empty identifier leaves UserId as it is.
  virtual void Initialize(std::string_view userId) = 0;
  // KelAnalyticsBase turns the number into a name, so 7 reports the same progression as the text
  // "Level-7".
  virtual void LevelFail(std::int32_t levelIndex) = 0;
  virtual void LevelFail(std::string_view progression) = 0;
  virtual void LevelSuccess(std::int32_t levelIndex) = 0;
  virtual void LevelSuccess(std::string_view progression) = 0;
  virtual void LevelStart(std::int32_t levelIndex) = 0;
  virtual void LevelStart(std::string_view progression) = 0;
  virtual void NewAdEvent(KelAdAction adAction, KelAdType adType, std::string_view adProviderName,
                          std::string_view adPlacement) = 0;
  // The overload without a reason suits events that did not fail for want of an ad.
  virtual void NewAdEvent(KelAdAction adAction, KelAdType adType, std::string_view adProviderName,
                          std::string_view adPlacement, KelAdError noAdReason) = 0;
  virtual void NewDesignEvent(std::string_view eventName) = 0;
  virtual void NewDesignEvent(std::string_view eventName, float eventValue) = 0;
  virtual void NewProgressionEvent(KelAnalyticsProgressionStatus progressionStatus, std::string_view progression) = 0;
  virtual void NewProgressionEvent(KelAnalyticsProgressionStatus progressionStatus, std::string_view progression,
                                   std::int32_t score) = 0;
};

}  // namespace lb::game
