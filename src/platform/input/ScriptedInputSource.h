#pragma once

#include <array>

#include "platform/input/InputSource.h"

namespace lb {

// Input fed by calls: tests and the autopilot set the state before each frame, and the window
// host forwards its events here. State changes show from the next frame's snapshot; a press and
// a release between two frames still show as a click in that frame. Positions are screen pixels,
// origin bottom-left.
class ScriptedInputSource final : public InputSource {
 public:
  // The primary pointer as mouse button 0.
  void PressPointer(Vec2 position);
  void MovePointer(Vec2 position);
  void ReleasePointer();
  void TapPointer(Vec2 position);  // down and up within the next frame
  // Any mouse button (0..2); others are ignored.
  void SetMouseButton(int button, bool held);

  void SetKey(KeyCode key, bool held);
  void TapKey(KeyCode key);

  // Fingers; at most kMaxTouches at once, further ones are ignored.
  void TouchDown(int fingerId, Vec2 position);
  void TouchMove(int fingerId, Vec2 position);
  void TouchUp(int fingerId);

  // Lets go of every button, key and finger (the window lost focus).
  void ReleaseAll();

  Vec2 pointerPosition() const { return mousePosition_; }
  bool pointerHeld() const { return buttons_[0].held; }

  void Sample(InputSample& sample) override;

 private:
  InputSample::Finger* FindFinger(int fingerId);

  std::array<InputSample::Button, kMouseButtonCount> buttons_{};
  Vec2 mousePosition_{};
  std::array<InputSample::Finger, kMaxTouches> fingers_{};
  int fingerCount_ = 0;
  std::bitset<kKeyCount> keysHeld_;
  std::bitset<kKeyCount> keysPressed_;
  std::bitset<kKeyCount> keysReleased_;
};

}  // namespace lb
