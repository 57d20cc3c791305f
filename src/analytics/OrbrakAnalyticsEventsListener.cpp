/*
 * Numbers the level when it loads and uses that number in the start and finish reports sent to
 * PublisherAnalyticsKit. The handlers share levelIndex, so a load event has to come before the
 * others, or they report level "0".
 */
#include "analytics/OrbrakAnalyticsEventsListener.h"

#include <limits>
#include <string>

#include "analytics/PublisherAnalyticsKit.h"
#include "core/KelMessageBus.h"
#include "core/LumLevelEvents.h"
#include "level/LumLevelScene.h"

namespace lb::game {

void OrbrakAnalyticsEventsListener::Start() {
  KelMessageBus::OnEvent<LumLevelEvents::OnLoad>()
      .Subscribe([this](const LumLevelEvents::OnLoad& loaded) {
        // The previous level's number stays in use in this case.
        if (!loaded.LevelScene) return;  // nothing to number the level by
        const std::int32_t index = loaded.LevelScene->LevelIndex();
        // Index 0 becomes 1; the largest value stays as it is, because adding 1 would overflow.
        levelIndex = index == std::numeric_limits<std::int32_t>::max() ? index : index + 1;
      })
      .AddTo(disposables);
  KelMessageBus::OnEvent<LumLevelEvents::OnStart>()
      .Subscribe([this](const LumLevelEvents::OnStart&) {
        PublisherAnalyticsKit::Current().GameStarted(std::to_string(levelIndex));
      })
      .AddTo(disposables);
  KelMessageBus::OnEvent<LumLevelEvents::OnFail>()
      .Subscribe([this](const LumLevelEvents::OnFail&) { ReportFinished(false); })
      .AddTo(disposables);
  KelMessageBus::OnEvent<LumLevelEvents::OnSuccess>()
      .Subscribe([this](const LumLevelEvents::OnSuccess&) { ReportFinished(true); })
      .AddTo(disposables);
}

void OrbrakAnalyticsEventsListener::OnDestroy() {
  KelGlobalSingletonBase::OnDestroy();
  disposables.Dispose();
}

void OrbrakAnalyticsEventsListener::ReportFinished(bool completed) {
  // The score is a constant zero, so only the completed flag tells success from failure.
  PublisherAnalyticsKit::Current().GameFinished(completed, 0.0f, std::to_string(levelIndex));
}

}  // namespace lb::game
