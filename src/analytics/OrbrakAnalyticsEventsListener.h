#pragma once

#include <cstdint>
#include <string_view>

#include "core/KelGlobalSingletonBase.h"
#include "platform/rx/Disposable.h"

namespace lb::game {

// Reports level start and end to the publisher's analytics kit, with the loaded level's
// catalogue position counted from 1.
class OrbrakAnalyticsEventsListener : public KelGlobalSingletonBase<OrbrakAnalyticsEventsListener> {
 public:
  static constexpr std::string_view TypeName() { return "OrbrakAnalyticsEventsListener"; }

  // 0 until a level was loaded.
  std::int32_t LevelIndex() const { return levelIndex; }

  void Start() override;
  void OnDestroy() override;

 private:
  void ReportFinished(bool completed);

  lb::CompositeDisposable disposables;
  std::int32_t levelIndex = 0;
};

}  // namespace lb::game
