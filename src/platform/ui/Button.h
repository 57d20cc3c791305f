#pragma once

#include <string_view>

#include "platform/math/Rgba.h"
#include "platform/ui/UiElement.h"
#include "platform/ui/UiEvent.h"

namespace lb {

// A clickable area: a press and release inside it, or Click(), runs the click listeners while it
// is interactable. Its own rectangle catches the pointer, so it needs no image to be pressed.
class Button final : public UiElement {
 public:
  std::string_view typeName() const override { return "Button"; }

  bool interactable = true;
  bool raycastTarget = true;

  UiEvent& onClick() { return onClick_; }

  // Its own flag and every canvas group above allow it.
  bool IsInteractable() const;
  // Clicks as the pointer would: only while active, enabled and interactable. True if it clicked.
  bool Click();
  // Held down by the pointer right now (for drawing).
  bool isPressed() const { return pressed_; }
  // Colour multiplied into an image on the same object: pressed darker, not interactable faded.
  Rgba tint() const;

  bool IsRaycastTarget() const override { return raycastTarget; }
  bool HandlesPress() const override { return true; }
  void OnPointerDown(const PointerEventData& event) override;
  void OnPointerUp(const PointerEventData& event) override;
  void OnPointerClick(const PointerEventData& event) override;
  void OnDisable() override { pressed_ = false; }

 private:
  UiEvent onClick_;
  bool pressed_ = false;
};

}  // namespace lb
