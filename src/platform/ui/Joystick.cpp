/*
 * Turns a pointer drag, or the keyboard while the stick is not held, into a direction of length at
 * most 1. An accepted press fixes the centre and scale, drags measure their offset from these, and
 * release zeroes the result.
 */
#include "platform/ui/Joystick.h"

#include "platform/input/Input.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UiLayout.h"

namespace lb {

Vec2 Joystick::Direction() const {
  // A held stick inside its dead zone still overrides the keyboard and gives zero.
  if (held_) return input_;
  return keyboardSteering && isActiveAndEnabled() ? KeyboardDirection() : Vec2::zero;
}

void Joystick::OnPointerDown(const PointerEventData& event) {
  if (!EffectiveGroupOf(gameObject()).interactable) return;
  held_ = true;
  center_ = event.position;
  // Must be set before Follow, whose radius in pixels depends on it.
  scale_ = CanvasScaleOf(gameObject());
  Follow(event.position);
}

void Joystick::OnDrag(const PointerEventData& event) {
  if (held_) Follow(event.position);
}

void Joystick::OnPointerUp(const PointerEventData&) { Release(); }

void Joystick::Follow(Vec2 pointer) {
  const float radius = backgroundScreenRadius();
  Vec2 offset = radius > 0 ? (pointer - center_) / radius : Vec2::zero;
  if (axisOptions == AxisOptions::Horizontal) offset.y = 0;
  if (axisOptions == AxisOptions::Vertical) offset.x = 0;
  stick_ = Vec2::ClampMagnitude(offset, 1.0f);
  // The dead zone cuts without rescaling: 0.1 reads as zero but 0.2 stays 0.2. stick_ keeps the
  // small offset so the drawn handle still moves.
  input_ = stick_.magnitude() > deadZone ? stick_ : Vec2::zero;
}

void Joystick::Release() {
  held_ = false;
  stick_ = Vec2::zero;
  input_ = Vec2::zero;
}

Vec2 Joystick::KeyboardDirection() const {
  auto axis = [](KeyCode negative, KeyCode negative2, KeyCode positive, KeyCode positive2) {
    float value = 0;
    if (Input::GetKey(negative) || Input::GetKey(negative2)) value -= 1;
    if (Input::GetKey(positive) || Input::GetKey(positive2)) value += 1;
    return value;
  };
  Vec2 keys{axis(KeyCode::LeftArrow, KeyCode::A, KeyCode::RightArrow, KeyCode::D),
            axis(KeyCode::DownArrow, KeyCode::S, KeyCode::UpArrow, KeyCode::W)};
  if (axisOptions == AxisOptions::Horizontal) keys.y = 0;
  if (axisOptions == AxisOptions::Vertical) keys.x = 0;
  // Right and up together give (1, 1), shortened to about (0.71, 0.71).
  return Vec2::ClampMagnitude(keys, 1.0f);
}

}  // namespace lb
