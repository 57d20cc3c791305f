/*
 * Listens for level failure and success on the message bus and passes each to the analytics
 * facade. Start first finds the facade and the level progress, then subscribes; each event asks
 * Reporter for both again, since either may have gone in the meantime. OnDestroy ends the
 * subscriptions.
 */
#include "analytics/LumLevelAnalyticsService.h"

#include "analytics/KelGameAnalytics.h"
#include "core/KelMessageBus.h"
#include "core/LumLevelEvents.h"
#include "platform/log/Log.h"

namespace lb::game {

// The reference is held as a component, so the interface is recovered by a cast, which gives null
// for a missing component.
IKelAnalytics* LumLevelAnalyticsService::Analytics() const { return dynamic_cast<IKelAnalytics*>(analytics_.get()); }

void LumLevelAnalyticsService::Construct(IKelAnalytics* analytics, LumLevelInfoService* levelInfoService) {
  analytics_ = dynamic_cast<lb::Component*>(analytics);
  // Only a facade that was given but is not a component is reported here; a null one shows up
  // later, in Reporter.
  if (analytics && !analytics_)
    lb::Log::Error(lb::LogSource{TypeName()},
                   "the analytics facade is not a component; level outcomes are not reported");
  levelInfoService_ = levelInfoService;
}

void LumLevelAnalyticsService::Start() {
  Construct(KelGameAnalytics::Instance(), LumLevelInfoService::Instance());
  RegisterEventHandlers();
}

void LumLevelAnalyticsService::OnDestroy() {
  KelGlobalSingletonBase::OnDestroy();
  // The handlers capture this, so they must not outlive the object.
  UnRegisterEventHandlers();
}

void LumLevelAnalyticsService::RegisterEventHandlers() {
  KelMessageBus::OnEvent<LumLevelEvents::OnFail>()
      .Subscribe([this](const LumLevelEvents::OnFail&) {
        if (auto reporter = Reporter()) reporter->analytics->LevelFail(reporter->fakeLevelIndex);
      })
      .AddTo(disposables);
  KelMessageBus::OnEvent<LumLevelEvents::OnSuccess>()
      .Subscribe([this](const LumLevelEvents::OnSuccess&) {
        if (auto reporter = Reporter()) reporter->analytics->LevelSuccess(reporter->fakeLevelIndex);
      })
      .AddTo(disposables);
}

void LumLevelAnalyticsService::UnRegisterEventHandlers() { disposables.Dispose(); }

std::optional<LumLevelAnalyticsService::Report> LumLevelAnalyticsService::Reporter() const {
  IKelAnalytics* analytics = Analytics();
  LumLevelInfoService* levelInfo = LevelInfoService();
  if (analytics && levelInfo) return Report{analytics, levelInfo->LevelInfo().FakeLevelIndex};
  // When both are missing, the message names only the analytics facade.
  lb::Log::Error(lb::LogSource{TypeName()}, "no {}; the level's outcome is not reported",
                 analytics ? "level progress" : "analytics facade");
  return std::nullopt;
}

}  // namespace lb::game
