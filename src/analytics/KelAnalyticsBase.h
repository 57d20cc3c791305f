#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "analytics/IKelAnalytics.h"
#include "core/KelGlobalSingletonBase.h"

namespace lb {
class ComponentRegistry;
}

namespace lb::game {

// Base of the analytics facades: a global singleton that turns level numbers into progression
// names ("Level-7") and initialises itself when started unless told not to.
template <class T>
class KelAnalyticsBase : public KelGlobalSingletonBase<T>, public IKelAnalytics {
  using Singleton = KelGlobalSingletonBase<T>;

 public:
  static constexpr std::string_view kLevelPrefix = "Level-";

  bool IsAutoInitialized() const override { return isAutoInitialized; }
  void SetIsAutoInitialized(bool value) override { isAutoInitialized = value; }
  const std::string& UserId() const override { return userId_; }
  void SetUserId(std::string userId) override { userId_ = std::move(userId); }

  void Start() override {
    if (!IsAutoInitialized()) return;
    Initialize();
    this->SetIsInitialized(true);
  }

  // The singleton base and the facade interface both declare these; one answer serves both.
  bool IsInitialized() const override { return Singleton::IsInitialized(); }
  void Initialize() override { Singleton::Initialize(); }
  const std::string& Name() const override { return Singleton::Name(); }
  void SetName(std::string name) override { Singleton::SetName(std::move(name)); }

  void Initialize(std::string_view userId) override {
    if (!userId.empty()) SetUserId(std::string(userId));
    Initialize();
  }

  void LevelFail(std::int32_t levelIndex) override { LevelFail(std::string_view(ProgressionName(levelIndex))); }
  void LevelFail(std::string_view progression) override {
    NewProgressionEvent(KelAnalyticsProgressionStatus::Fail, progression);
  }
  void LevelSuccess(std::int32_t levelIndex) override { LevelSuccess(std::string_view(ProgressionName(levelIndex))); }
  void LevelSuccess(std::string_view progression) override {
    NewProgressionEvent(KelAnalyticsProgressionStatus::Success, progression);
  }
  void LevelStart(std::int32_t levelIndex) override { LevelStart(std::string_view(ProgressionName(levelIndex))); }
  void LevelStart(std::string_view progression) override {
    NewProgressionEvent(KelAnalyticsProgressionStatus::Start, progression);
  }

  // "Level-" and the number in decimal digits, a minus sign kept.
  static std::string ProgressionName(std::int32_t levelIndex) {
    return std::string(kLevelPrefix) + std::to_string(levelIndex);
  }

 protected:
  KelAnalyticsBase() = default;

  bool isAutoInitialized = true;

 private:
  friend void RegisterAnalyticsComponents(lb::ComponentRegistry& registry);

  std::string userId_;
};

}  // namespace lb::game
