/*
 * Gathers the calls made between frames into levels, edges and a finger list, and hands them over
 * when Sample runs. Edges pile up until Sample has copied them out and then start empty again,
 * while held levels and fingers still down carry over to the next frame.
 */
#include "platform/input/ScriptedInputSource.h"

namespace lb {

void ScriptedInputSource::PressPointer(Vec2 position) {
  mousePosition_ = position;
  SetMouseButton(0, true);
}

void ScriptedInputSource::MovePointer(Vec2 position) { mousePosition_ = position; }

void ScriptedInputSource::ReleasePointer() { SetMouseButton(0, false); }

// From an idle button this leaves pressed and released set and held false. If the button was
// already held, only the release is recorded.
void ScriptedInputSource::TapPointer(Vec2 position) {
  PressPointer(position);
  ReleasePointer();
}

void ScriptedInputSource::SetMouseButton(int button, bool held) {
  if (button < 0 || button >= kMouseButtonCount) return;
  auto& state = buttons_[static_cast<std::size_t>(button)];
  // An edge needs a real change of level, so repeating the same state adds no second press.
  if (held && !state.held) state.pressed = true;
  if (!held && state.held) state.released = true;
  state.held = held;
}

void ScriptedInputSource::SetKey(KeyCode key, bool held) {
  const auto k = static_cast<std::size_t>(key);
  if (k >= kKeyCount || key == KeyCode::None) return;
  if (held && !keysHeld_[k]) keysPressed_[k] = true;
  if (!held && keysHeld_[k]) keysReleased_[k] = true;
  keysHeld_[k] = held;
}

void ScriptedInputSource::TapKey(KeyCode key) {
  SetKey(key, true);
  SetKey(key, false);
}

// Skips lifted fingers, so an id that goes down again before the next sample gets an entry of its
// own and the lift is still reported.
InputSample::Finger* ScriptedInputSource::FindFinger(int fingerId) {
  for (int i = 0; i < fingerCount_; ++i)
    if (auto& f = fingers_[static_cast<std::size_t>(i)]; f.fingerId == fingerId && !f.ended) return &f;
  return nullptr;
}

void ScriptedInputSource::TouchDown(int fingerId, Vec2 position) {
  if (auto* finger = FindFinger(fingerId)) {
    finger->position = position;
    return;
  }
  // Lifted fingers keep their slots until the next sample and count towards the limit.
  if (fingerCount_ >= kMaxTouches) return;
  fingers_[static_cast<std::size_t>(fingerCount_++)] = InputSample::Finger{fingerId, position, false};
}

void ScriptedInputSource::TouchMove(int fingerId, Vec2 position) {
  if (auto* finger = FindFinger(fingerId)) finger->position = position;
}

void ScriptedInputSource::TouchUp(int fingerId) {
  if (auto* finger = FindFinger(fingerId)) finger->ended = true;
}

void ScriptedInputSource::ReleaseAll() {
  for (int b = 0; b < kMouseButtonCount; ++b) SetMouseButton(b, false);
  for (std::size_t k = 0; k < kKeyCount; ++k)
    if (keysHeld_[k]) SetKey(static_cast<KeyCode>(k), false);
  // Marked rather than dropped, so the next sample still reports each lift.
  for (int i = 0; i < fingerCount_; ++i) fingers_[static_cast<std::size_t>(i)].ended = true;
}

void ScriptedInputSource::Sample(InputSample& sample) {
  sample.mouseButtons = buttons_;
  sample.mousePosition = mousePosition_;
  for (int i = 0; i < fingerCount_; ++i)
    sample.fingers[static_cast<std::size_t>(i)] = fingers_[static_cast<std::size_t>(i)];
  sample.fingerCount = fingerCount_;
  sample.keysHeld = keysHeld_;
  sample.keysPressed = keysPressed_;
  sample.keysReleased = keysReleased_;

  // Edges are reported once; lifted fingers leave after their last report.
  for (auto& b : buttons_) b.pressed = b.released = false;
  keysPressed_.reset();
  keysReleased_.reset();
  // Closes gaps in place: kept never passes i, so no unread entry is overwritten and the order
  // stays. Fingers 7, 8 (ended), 9 become 7, 9.
  int kept = 0;
  for (int i = 0; i < fingerCount_; ++i)
    if (!fingers_[static_cast<std::size_t>(i)].ended)
      fingers_[static_cast<std::size_t>(kept++)] = fingers_[static_cast<std::size_t>(i)];
  fingerCount_ = kept;
}

}  // namespace lb
