#pragma once

#include <string_view>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/tween/Tween.h"
#include "platform/ui/CanvasGroup.h"

namespace lb::game {

// An overlay of the interface shown and hidden by fading its canvas group. Fades run on real
// time, so a paused game (time scale 0) still shows its views.
class LumBaseView : public lb::Component {
 public:
  static constexpr float kFadeSeconds = 0.25f;  // real seconds per fade

  std::string_view typeName() const override { return "LumBaseView"; }

  // True: Show activates the view's object and the end of Hide deactivates it.
  virtual bool CanChangeVisibilitySelf() const { return canChangeVisibilitySelf_; }
  virtual void SetCanChangeVisibilitySelf(bool value) { canChangeVisibilitySelf_ = value; }
  // Found on the object, or added, on first use.
  virtual lb::CanvasGroup& CanvasGroup();

  // Not interactable at once, fades to 0, then lets the pointer through (and deactivates).
  virtual void Hide();
  // Activates, interactable at once, fades to 1, then blocks the pointer.
  virtual void Show();
  virtual void ChangeVisibilitySelf(bool visible);

  lb::Ref<lb::CanvasGroup> canvasGroup;  // level data; found or added when left out

 private:
  // A new fade replaces one still running, so a late hide never switches off a view shown since.
  void FadeTo(float alpha);
  void FinishFade(bool shown);

  bool canChangeVisibilitySelf_ = true;
  lb::Tween fade_;
};

// In-game overlays that other code or the level data shows and hides.
class LumGameView : public LumBaseView {
 public:
  std::string_view typeName() const override { return "LumGameView"; }
};

class LumInGameView : public LumBaseView {
 public:
  std::string_view typeName() const override { return "LumInGameView"; }
};

// Marks the main menu's object; it has no behaviour of its own.
class LumMainMenuView : public lb::Component {
 public:
  std::string_view typeName() const override { return "LumMainMenuView"; }
};

}  // namespace lb::game
