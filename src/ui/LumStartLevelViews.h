#pragma once

#include <string_view>

#include "core/LumLevelEvents.h"
#include "platform/rx/Disposable.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiEvent.h"
#include "ui/LumBaseView.h"

namespace lb::game {

// The view that waits for the player before a level: shown when a level has loaded, it hides
// and announces OnStart when the player starts the level. With auto-skip it never shows and the
// level starts as soon as the view starts.
class LumStartLevelViewBase : public LumBaseView {
 public:
  std::string_view typeName() const override { return "LumStartLevelViewBase"; }

  virtual bool IsAutoSkipEnabled() const { return isAutoSkipEnabled; }
  virtual lb::CompositeDisposable& Disposables() { return disposables_; }

  void Start() override;
  void OnDestroy() override;

  // Hides the view, then publishes OnStart.
  virtual void StartLevel();
  virtual void RegisterEventHandlers();
  virtual void UnRegisterEventHandlers();
  virtual void HandleOnLoadLevelEvent(const LumLevelEvents::OnLoad& ev);

  // Does nothing with auto-skip on.
  void Show() override;

  bool isAutoSkipEnabled = false;

 protected:
  LumStartLevelViewBase() = default;

 private:
  lb::CompositeDisposable disposables_;
};

// Starts the level on a press anywhere on the screen (mouse button 0 or a finger), once per
// time the view is enabled.
class LumStartLevelView : public LumStartLevelViewBase {
 public:
  std::string_view typeName() const override { return "LumStartLevelView"; }

  virtual bool IsInvokedStartLevel() const { return isInvokedStartLevel_; }

  void OnEnable() override;
  void Update() override;
  void StartLevel() override;

 protected:
  virtual void SetIsInvokedStartLevel(bool value) { isInvokedStartLevel_ = value; }

 private:
  bool isInvokedStartLevel_ = false;
};

// Starts the level when its button is clicked.
class LumStartLevelButtonView : public LumStartLevelViewBase {
 public:
  std::string_view typeName() const override { return "LumStartLevelButtonView"; }

  virtual lb::Button* Button() const { return button.get(); }
  virtual void SetButton(lb::Button* value) { button = value; }

  void RegisterEventHandlers() override;
  void UnRegisterEventHandlers() override;

  lb::Ref<lb::Button> button;  // level data; without one only auto-skip starts the level

 private:
  lb::Disposable clickListener_;
};

}  // namespace lb::game
