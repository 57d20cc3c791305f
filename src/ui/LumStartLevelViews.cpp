/*
 * Waits for the player to start a level and announces the start on the message bus. Start
 * subscribes to the load event, whose handler shows the view; auto-skip, a press or a click then
 * leads to StartLevel, which hides the view and publishes OnStart.
 */
#include "ui/LumStartLevelViews.h"

#include "core/KelMessageBus.h"
#include "platform/input/Input.h"

namespace lb::game {

void LumStartLevelViewBase::Start() {
  RegisterEventHandlers();
  if (IsAutoSkipEnabled()) StartLevel();
}

void LumStartLevelViewBase::OnDestroy() { UnRegisterEventHandlers(); }

void LumStartLevelViewBase::StartLevel() {
  Hide();
  KelMessageBus::Publish(LumLevelEvents::OnStart());
}

void LumStartLevelViewBase::RegisterEventHandlers() {
  KelMessageBus::Subscribe<&LumStartLevelViewBase::HandleOnLoadLevelEvent>(this).AddTo(Disposables());
}

void LumStartLevelViewBase::UnRegisterEventHandlers() { Disposables().Dispose(); }

void LumStartLevelViewBase::HandleOnLoadLevelEvent(const LumLevelEvents::OnLoad& /*ev*/) { Show(); }

void LumStartLevelViewBase::Show() {
  // The load handler comes through here too, so with auto-skip a load shows nothing.
  if (IsAutoSkipEnabled()) return;
  LumBaseView::Show();
}

// Makes the next press count again; with the flag left set, Update would ignore it.
void LumStartLevelView::OnEnable() { SetIsInvokedStartLevel(false); }

void LumStartLevelView::Update() {
  // A tap shorter than a frame shows as down without held; it starts the level too.
  const bool pressed = lb::Input::GetMouseButton(0) || lb::Input::GetMouseButtonDown(0);
  if (!IsInvokedStartLevel() && pressed) StartLevel();
}

void LumStartLevelView::StartLevel() {
  // Set before publishing: a held button reads as pressed in every frame, and Update must not
  // start the level again.
  SetIsInvokedStartLevel(true);
  LumStartLevelViewBase::StartLevel();
}

void LumStartLevelButtonView::RegisterEventHandlers() {
  LumStartLevelViewBase::RegisterEventHandlers();
  if (lb::Button* startButton = Button())
    clickListener_ = startButton->onClick().AddScopedListener<&LumStartLevelButtonView::StartLevel>(this);
}

void LumStartLevelButtonView::UnRegisterEventHandlers() {
  LumStartLevelViewBase::UnRegisterEventHandlers();
  clickListener_.Dispose();
}

}  // namespace lb::game
