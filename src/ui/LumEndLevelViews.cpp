/*
 * Shows the success or fail view some time after the level ends and turns its buttons into level
 * events. Start registers handlers through a virtual call, so each view adds its own bus
 * subscription to the base's button listeners. An end event starts a timer that calls Show; a
 * button click hides the view and publishes the next or restart event. OnDestroy releases
 * listeners, subscriptions and pending timers together.
 */
#include "ui/LumEndLevelViews.h"

#include <chrono>

#include "core/KelMessageBus.h"
#include "platform/lifecycle/World.h"
#include "platform/rx/FrameObservables.h"
#include "ui/KelEffectsPlayer.h"

namespace lb::game {

void LumEndLevelViewBase::Start() {
  RegisterEventHandlers();
  // Hidden from the first drawn frame whatever the level data says: the level shows, not its end.
  lb::CanvasGroup& group = CanvasGroup();
  group.alpha = 0.0f;
  group.blocksRaycasts = false;
  // The alpha is 0 already; Hide also turns interaction off and, when its fade ends, deactivates
  // the object if the view may do so.
  Hide();
}

void LumEndLevelViewBase::OnDestroy() { UnRegisterEventHandlers(); }

void LumEndLevelViewBase::RegisterEventHandlers() {
  if (lb::Button* button = NextButton())
    nextListener_ = button->onClick().AddScopedListener<&LumEndLevelViewBase::HandleOnNextButtonClick>(this);
  if (lb::Button* button = RestartButton())
    restartListener_ = button->onClick().AddScopedListener<&LumEndLevelViewBase::HandleOnRestartButtonClick>(this);
}

void LumEndLevelViewBase::UnRegisterEventHandlers() {
  Disposables().Dispose();
  nextListener_.Dispose();
  restartListener_.Dispose();
}

void LumEndLevelViewBase::ShowWithDelay(std::optional<TimeSpan> delay) {
  // Only a missing delay falls back to the default; a given delay of 0 stays 0.
  const double seconds =
      delay ? std::chrono::duration<double>(*delay).count() : static_cast<double>(DefaultShowViewDelaySeconds());
  lb::Timer(lb::WorldOf(*this), seconds)
      .Subscribe([this](const lb::Unit&) {
        // Destroyed this frame: the composite goes only at the end of it.
        if (!IsDestroyed()) Show();
      })
      .AddTo(Disposables());
}

template <class Event>
void LumEndLevelViewBase::HideAndPublish() {
  // Hiding first turns interaction off before the event goes out.
  Hide();
  KelMessageBus::Publish(Event());
}

void LumSuccessLevelView::RegisterEventHandlers() {
  LumEndLevelViewBase::RegisterEventHandlers();
  // Held in the shared composite, so the base's UnRegisterEventHandlers ends this subscription
  // too.
  KelMessageBus::Subscribe<&LumSuccessLevelView::HandleOnSuccessLevelEvent>(this).AddTo(Disposables());
}

void LumSuccessLevelView::HandleOnNextButtonClick() { HideAndPublish<LumLevelEvents::OnLoadNext>(); }

void LumSuccessLevelView::HandleOnRestartButtonClick() { HideAndPublish<LumLevelEvents::OnRestart>(); }

void LumSuccessLevelView::HandleOnSuccessLevelEvent(const LumLevelEvents::OnSuccess& ev) {
  // The effects are optional and start at once; only the view waits for the delay.
  if (auto* effects = lb::WorldOf(*this).FindObjectOfType<KelEffectsPlayer>()) {
    if (ev.EffectsPlayerPosition)
      effects->PlayAt(*ev.EffectsPlayerPosition);
    else
      effects->Play();
  }
  ShowWithDelay(ev.ShowViewDelaySeconds);
}

void LumFailLevelView::RegisterEventHandlers() {
  LumEndLevelViewBase::RegisterEventHandlers();
  KelMessageBus::Subscribe<&LumFailLevelView::HandleOnFailLevelEvent>(this).AddTo(Disposables());
}

void LumFailLevelView::HandleOnNextButtonClick() { HideAndPublish<LumLevelEvents::OnLoadNext>(); }

void LumFailLevelView::HandleOnRestartButtonClick() { HideAndPublish<LumLevelEvents::OnRestart>(); }

void LumFailLevelView::HandleOnFailLevelEvent(const LumLevelEvents::OnFail& ev) {
  ShowWithDelay(ev.ShowViewDelaySeconds);
}

}  // namespace lb::game
