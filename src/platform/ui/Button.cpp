/*
 * Gates pointer and programmatic clicks on the button's own flag and the canvas groups above it,
 * and picks the tint from the same test.
 */
#include "platform/ui/Button.h"

#include "platform/ui/CanvasGroup.h"

namespace lb {

bool Button::IsInteractable() const { return interactable && EffectiveGroupOf(gameObject()).interactable; }

bool Button::Click() {
  if (!isActiveAndEnabled() || !IsInteractable()) return false;
  onClick_.Invoke();
  return true;
}

Rgba Button::tint() const {
  if (!IsInteractable()) return Rgba{0.78f, 0.78f, 0.78f, 0.5f};
  if (pressed_) return Rgba{0.78f, 0.78f, 0.78f, 1.0f};
  return Rgba::white;
}

// Decided once at the press: unlocking the button while the pointer is held does not darken it.
void Button::OnPointerDown(const PointerEventData&) { pressed_ = IsInteractable(); }

void Button::OnPointerUp(const PointerEventData&) { pressed_ = false; }

void Button::OnPointerClick(const PointerEventData&) { Click(); }

}  // namespace lb
