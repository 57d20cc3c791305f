#pragma once

#include <array>
#include <bitset>
#include <memory>
#include <utility>

#include "platform/input/InputSource.h"
#include "platform/input/InputTypes.h"
#include "platform/lifecycle/World.h"

namespace lb {

// Order of the services that run at frame start (lower first).
namespace frame_start_order {
inline constexpr int kInput = 0;       // the snapshot every later reader sees
inline constexpr int kUiEvents = 100;  // pointer events to the user interface
}  // namespace frame_start_order

// The world's input: one snapshot per frame, taken at frame start from the installed source, so
// that "went down this frame" reads the same from every handler of the frame.
class InputSystem final : public WorldService {
 public:
  explicit InputSystem(World& world);
  ~InputSystem() override;
  InputSystem(const InputSystem&) = delete;
  InputSystem& operator=(const InputSystem&) = delete;

  // Owns the source from now on; the previous frame's state stays, so edges stay right.
  void SetSource(std::unique_ptr<InputSource> source);
  template <class S, class... Args>
  S& InstallSource(Args&&... args) {
    auto source = std::make_unique<S>(std::forward<Args>(args)...);
    S& installed = *source;
    SetSource(std::move(source));
    return installed;
  }
  InputSource* source() const { return source_.get(); }

  // Takes the frame's snapshot; run by the frame-start hook.
  void BeginFrame();

  // Buttons 0..2; the primary pointer (button 0) is also held by any finger on the screen.
  bool GetMouseButton(int button) const;
  bool GetMouseButtonDown(int button) const;
  bool GetMouseButtonUp(int button) const;
  // Primary pointer position in screen pixels, origin bottom-left: the first finger while one
  // is down or lifted this frame, else the mouse.
  Vec2 mousePosition() const { return pointerPosition_; }
  // Movement of the primary pointer since the previous frame; zero when a finger just went down.
  Vec2 mousePositionDelta() const { return pointerDelta_; }
  // True when the primary pointer is a finger this frame.
  bool pointerIsTouch() const { return touchCount_ > 0; }

  int touchCount() const { return touchCount_; }
  // Index in [0, touchCount); a bad index logs an error and gives an ended touch at the origin.
  Touch GetTouch(int index) const;

  bool GetKey(KeyCode key) const { return keys_[Index(key)].held; }
  bool GetKeyDown(KeyCode key) const { return keys_[Index(key)].down; }
  bool GetKeyUp(KeyCode key) const { return keys_[Index(key)].up; }

 private:
  struct Edges {
    bool held = false;
    bool down = false;
    bool up = false;
  };
  static std::size_t Index(KeyCode key) { return static_cast<std::size_t>(key); }
  static Edges Advance(bool wasHeld, bool held, bool pressed, bool released);
  void UpdateTouches(float frameSeconds);
  void UpdatePointer();

  World& world_;
  World::HookId hook_ = 0;
  std::unique_ptr<InputSource> source_;
  InputSample sample_;

  std::array<Edges, kMouseButtonCount> buttons_{};
  std::array<Touch, kMaxTouches> touches_{};
  int touchCount_ = 0;
  std::array<bool, kMaxTouches> fresh_{};  // the finger was not down in the previous frame
  std::array<Touch, kMaxTouches> previousTouches_{};
  Vec2 pointerPosition_{};
  Vec2 pointerDelta_{};
  std::array<Edges, kKeyCount> keys_{};
};

}  // namespace lb
