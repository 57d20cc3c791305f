#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/math/Vec2.h"

namespace lb {

// The keys the game and the host listen to.
enum class KeyCode : std::uint8_t {
  None,
  UpArrow,
  DownArrow,
  LeftArrow,
  RightArrow,
  W,
  A,
  S,
  D,
  Space,
  Escape,
  Return,
  M,
  F1,
  F11,
  F12,
};
inline constexpr std::size_t kKeyCount = static_cast<std::size_t>(KeyCode::F12) + 1;

enum class TouchPhase : std::uint8_t { Began, Moved, Stationary, Ended };

// One finger on the screen during the current frame.
struct Touch {
  int fingerId = 0;
  Vec2 position{};       // screen pixels, origin bottom-left
  Vec2 deltaPosition{};  // pixels moved since the previous frame; zero when it began
  float deltaTime = 0;   // unscaled seconds since the previous frame's sample; zero when it began
  TouchPhase phase = TouchPhase::Began;
};

// Mouse buttons the state keeps; the primary pointer is button 0.
inline constexpr int kMouseButtonCount = 3;
// Fingers followed at once; more are ignored.
inline constexpr int kMaxTouches = 10;

}  // namespace lb
