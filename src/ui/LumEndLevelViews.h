#pragma once

#include <optional>
#include <string_view>

#include "core/LumLevelEvents.h"
#include "platform/rx/Disposable.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiEvent.h"
#include "ui/LumBaseView.h"

namespace lb::game {

// A view shown a moment after the level ended, with buttons to go on or to play it again. It
// hides itself at once when it starts, whatever alpha the level data gives it; it must be active
// when the level starts, or it never hears the end of the level.
class LumEndLevelViewBase : public LumBaseView {
 public:
  std::string_view typeName() const override { return "LumEndLevelViewBase"; }

  virtual float DefaultShowViewDelaySeconds() const { return defaultShowViewDelaySeconds; }
  virtual void SetDefaultShowViewDelaySeconds(float seconds) { defaultShowViewDelaySeconds = seconds; }
  virtual lb::Button* NextButton() const { return nextButton.get(); }
  virtual void SetNextButton(lb::Button* button) { nextButton = button; }
  virtual lb::Button* RestartButton() const { return restartButton.get(); }
  virtual void SetRestartButton(lb::Button* button) { restartButton = button; }
  // Bus subscriptions and pending delayed shows.
  virtual lb::CompositeDisposable& Disposables() { return disposables_; }

  void Start() override;
  void OnDestroy() override;

  virtual void RegisterEventHandlers();
  virtual void UnRegisterEventHandlers();
  virtual void HandleOnNextButtonClick() {}
  virtual void HandleOnRestartButtonClick() {}
  // Shows after `delay`, or after DefaultShowViewDelaySeconds without one (scaled seconds).
  virtual void ShowWithDelay(std::optional<TimeSpan> delay);

  float defaultShowViewDelaySeconds = 0.75f;  // seconds
  lb::Ref<lb::Button> nextButton;             // level data; may be left out
  lb::Ref<lb::Button> restartButton;          // level data; may be left out

 protected:
  LumEndLevelViewBase() = default;
  // Hides the view, then publishes the event.
  template <class Event>
  void HideAndPublish();

 private:
  lb::CompositeDisposable disposables_;
  lb::Disposable nextListener_;
  lb::Disposable restartListener_;
};

// Shown after the level was won, with the celebration effects.
class LumSuccessLevelView : public LumEndLevelViewBase {
 public:
  std::string_view typeName() const override { return "LumSuccessLevelView"; }

  void RegisterEventHandlers() override;
  void HandleOnNextButtonClick() override;
  void HandleOnRestartButtonClick() override;
  virtual void HandleOnSuccessLevelEvent(const LumLevelEvents::OnSuccess& ev);
};

// Shown after the level was lost. Its next button skips the level, as the success view's does.
class LumFailLevelView : public LumEndLevelViewBase {
 public:
  std::string_view typeName() const override { return "LumFailLevelView"; }

  void RegisterEventHandlers() override;
  void HandleOnNextButtonClick() override;
  void HandleOnRestartButtonClick() override;
  virtual void HandleOnFailLevelEvent(const LumLevelEvents::OnFail& ev);
};

}  // namespace lb::game
