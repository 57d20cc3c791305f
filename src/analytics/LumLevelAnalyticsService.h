#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "analytics/IKelAnalytics.h"
#include "analytics/ILumLevelAnalyticsService.h"
#include "core/KelGlobalSingletonBase.h"
#include "level/LumLevelInfoService.h"
#include "platform/rx/Disposable.h"
#include "platform/scene/Ref.h"

namespace lb::game {

// Reports each level's success and failure to the analytics facade, named after the stored
// FakeLevelIndex (the count of levels advanced through) at the moment the level ends.
class LumLevelAnalyticsService : public KelGlobalSingletonBase<LumLevelAnalyticsService>,
                                 public ILumLevelAnalyticsService {
 public:
  static constexpr std::string_view TypeName() { return "LumLevelAnalyticsService"; }

  virtual lb::CompositeDisposable& Disposables() { return disposables; }
  // The facade and the level progress; each reads as none once its component is gone.
  IKelAnalytics* Analytics() const;
  LumLevelInfoService* LevelInfoService() const { return levelInfoService_.get(); }

  // The facade must be a component (the singletons are).
  virtual void Construct(IKelAnalytics* analytics, LumLevelInfoService* levelInfoService);

  void Start() override;
  void OnDestroy() override;

  virtual void RegisterEventHandlers();
  virtual void UnRegisterEventHandlers();

 private:
  struct Report {
    IKelAnalytics* analytics;
    std::int32_t fakeLevelIndex;  // read when the level ends, not when the service started
  };
  // Where to report and under which number; none (with an error) when either is gone.
  std::optional<Report> Reporter() const;

  lb::CompositeDisposable disposables;
  lb::Ref<lb::Component> analytics_;
  lb::Ref<LumLevelInfoService> levelInfoService_;
};

}  // namespace lb::game
