#pragma once

#include <string_view>

#include "core/LumLevelEvents.h"
#include "level/ILumLevelLoadService.h"
#include "platform/rx/Disposable.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace lb::game {

// Turns the end of a level into what comes next: announces OnEnd when a level is won or lost,
// and has the level load service advance or reload when an end view asks. Sits on the level
// load service's object, so it lives as long as that.
class LumLevelEndEventsListener : public lb::Component {
 public:
  std::string_view typeName() const override { return "LumLevelEndEventsListener"; }

  virtual lb::CompositeDisposable& Disposables() { return disposables_; }
  // The service asked to advance or restart; none once its component is gone.
  virtual ILumLevelLoadService* LevelLoadService() const;

  // The service must be a component; it is observed, not owned.
  virtual void Construct(ILumLevelLoadService* levelLoadService);
  virtual void RegisterEventHandlers();
  virtual void UnRegisterEventHandlers();

  virtual void HandleOnFailLevelEvent(const LumLevelEvents::OnFail& ev);
  virtual void HandleOnSuccessLevelEvent(const LumLevelEvents::OnSuccess& ev);
  virtual void HandleOnLoadNextLevelEvent(const LumLevelEvents::OnLoadNext& ev);
  virtual void HandleOnRestartLevelEvent(const LumLevelEvents::OnRestart& ev);

  void Start() override;
  void OnDestroy() override;

 private:
  lb::CompositeDisposable disposables_;
  ILumLevelLoadService* levelLoadService_ = nullptr;
  lb::Ref<lb::Component> levelLoadServiceComponent_;  // tells whether levelLoadService_ is still there
};

}  // namespace lb::game
