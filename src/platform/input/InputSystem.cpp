/*
 * Turns what the installed source reports into one input snapshot per frame. The frame-start hook
 * runs BeginFrame, which lets the source fill a cleared sample, works out button and key edges
 * against last frame's state, and then matches fingers to the touches of the frame before. The
 * pointer is worked out last because it reads the new touches and their fresh flags. The getters
 * read only the finished snapshot.
 */
#include "platform/input/InputSystem.h"

#include "platform/log/Log.h"

namespace lb {

bool InputSample::AddFinger(int fingerId, Vec2 position, bool ended) {
  if (fingerCount >= kMaxTouches) return false;
  fingers[static_cast<std::size_t>(fingerCount++)] = Finger{fingerId, position, ended};
  return true;
}

InputSystem::InputSystem(World& world) : world_(world) {
  hook_ = world_.AddHook(FramePhase::FrameStart, frame_start_order::kInput, [this] { BeginFrame(); });
}

InputSystem::~InputSystem() { world_.RemoveHook(hook_); }

void InputSystem::SetSource(std::unique_ptr<InputSource> source) { source_ = std::move(source); }

// Merges reported edges with level changes. A click shorter than a frame arrives as held false,
// pressed true, released true, and gives down and up together with held false. A source that
// reports levels alone still gets down when held goes from false to true.
InputSystem::Edges InputSystem::Advance(bool wasHeld, bool held, bool pressed, bool released) {
  return Edges{held, pressed || (held && !wasHeld), released || (!held && wasHeld)};
}

void InputSystem::BeginFrame() {
  sample_.Clear();
  if (source_) source_->Sample(sample_);

  // Button 0 is the primary pointer and also follows the fingers (UpdatePointer).
  for (std::size_t b = 1; b < buttons_.size(); ++b) {
    const auto& in = sample_.mouseButtons[b];
    buttons_[b] = Advance(buttons_[b].held, in.held, in.pressed, in.released);
  }
  for (std::size_t k = 0; k < keys_.size(); ++k)
    keys_[k] = Advance(keys_[k].held, sample_.keysHeld[k], sample_.keysPressed[k], sample_.keysReleased[k]);
  // Whatever a source put in the slot for None, that key never reads as held, down or up.
  keys_[Index(KeyCode::None)] = Edges{};

  UpdateTouches(world_.time().unscaledDeltaTime());
  UpdatePointer();
}

void InputSystem::UpdateTouches(float frameSeconds) {
  previousTouches_ = touches_;
  const int previousCount = touchCount_;
  touchCount_ = 0;
  for (int i = 0; i < sample_.fingerCount; ++i) {
    const auto& finger = sample_.fingers[static_cast<std::size_t>(i)];
    const Touch* before = nullptr;
    // An ended touch is no match, so a finger that reuses its id in a later frame begins anew.
    for (int p = 0; p < previousCount; ++p) {
      const Touch& candidate = previousTouches_[static_cast<std::size_t>(p)];
      if (candidate.fingerId == finger.fingerId && candidate.phase != TouchPhase::Ended) before = &candidate;
    }
    const auto slot = static_cast<std::size_t>(touchCount_++);
    Touch& touch = touches_[slot];
    // Kept apart from the phase: a finger that went down and lifted within one frame has phase
    // Ended, and only this flag tells that it is new.
    fresh_[slot] = before == nullptr;
    touch.fingerId = finger.fingerId;
    touch.position = finger.position;
    if (!before) {
      touch.deltaPosition = Vec2::zero;
      touch.deltaTime = 0;
      touch.phase = finger.ended ? TouchPhase::Ended : TouchPhase::Began;
    } else {
      touch.deltaPosition = finger.position - before->position;
      touch.deltaTime = frameSeconds;
      const bool moved = touch.deltaPosition.x != 0 || touch.deltaPosition.y != 0;
      touch.phase = finger.ended ? TouchPhase::Ended : moved ? TouchPhase::Moved : TouchPhase::Stationary;
    }
  }
}

void InputSystem::UpdatePointer() {
  bool fingerHeld = false;
  bool fingerLifted = false;
  for (int i = 0; i < touchCount_; ++i) {
    const bool ended = touches_[static_cast<std::size_t>(i)].phase == TouchPhase::Ended;
    fingerHeld = fingerHeld || !ended;
    fingerLifted = fingerLifted || ended;
  }
  const auto& mouse = sample_.mouseButtons[0];
  const bool wasHeld = buttons_[0].held;
  const bool held = mouse.held || fingerHeld;
  const bool firstFingerNew = touchCount_ > 0 && fresh_[0];
  buttons_[0].held = held;
  // A tap within one frame has held false, yet firstFingerNew gives down here and fingerLifted
  // gives up below. With two fingers down and one lifting, held stays true and there is no up.
  buttons_[0].down = mouse.pressed || (held && !wasHeld) || firstFingerNew;
  buttons_[0].up = mouse.released || (!held && (wasHeld || fingerLifted));

  const Vec2 previousPosition = pointerPosition_;
  pointerPosition_ = touchCount_ > 0 ? touches_[0].position : sample_.mousePosition;
  // The jump from the mouse or an earlier finger to a new first finger is not movement.
  pointerDelta_ = (touchCount_ > 0 && firstFingerNew) ? Vec2::zero : pointerPosition_ - previousPosition;
}

bool InputSystem::GetMouseButton(int button) const {
  return button >= 0 && button < kMouseButtonCount && buttons_[static_cast<std::size_t>(button)].held;
}
bool InputSystem::GetMouseButtonDown(int button) const {
  return button >= 0 && button < kMouseButtonCount && buttons_[static_cast<std::size_t>(button)].down;
}
bool InputSystem::GetMouseButtonUp(int button) const {
  return button >= 0 && button < kMouseButtonCount && buttons_[static_cast<std::size_t>(button)].up;
}

Touch InputSystem::GetTouch(int index) const {
  if (index < 0 || index >= touchCount_) {
    Log::Error("Input.GetTouch: index {} is outside the {} touches of this frame", index, touchCount_);
    return Touch{0, Vec2::zero, Vec2::zero, 0, TouchPhase::Ended};
  }
  return touches_[static_cast<std::size_t>(index)];
}

}  // namespace lb
