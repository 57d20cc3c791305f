#pragma once

#include <cstdint>

namespace lb {

// Shapes of a tween's progress over its duration: the usual easing curves.
enum class Ease : std::uint8_t {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InBack,   // pulls back below the start before going
  OutBack,  // overshoots the end, then settles
  InOutBack,
};

inline constexpr Ease kDefaultEase = Ease::OutQuad;
// How far the back curves overshoot; the usual value (about 10 %).
inline constexpr float kBackOvershoot = 1.70158f;

// Eased progress for t in [0, 1] (clamped): 0 at 0 and exactly 1 at 1. The back curves leave
// [0, 1] on the way.
float EaseProgress(Ease ease, float t);

}  // namespace lb
