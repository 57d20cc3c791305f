/*
 * Maps a tween's elapsed fraction, clamped to [0, 1], to eased progress by evaluating the closed
 * formula of the chosen curve.
 */
#include "platform/tween/Ease.h"

#include <cmath>

#include "platform/math/Mathf.h"

namespace lb {

namespace {

// Runs from 0 at t = 0 to 1 at t = 1, and is negative while t < s / (s + 1), about 0.63 for
// kBackOvershoot.
float InBack(float t, float s) { return t * t * ((s + 1.0f) * t - s); }

}  // namespace

float EaseProgress(Ease ease, float t) {
  t = Mathf::Clamp01(t);
  if (t >= 1.0f) return 1.0f;  // lands on the end value exactly, whatever the curve's rounding
  constexpr float kHalfPi = Mathf::PI / 2.0f;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1.0f - std::cos(t * kHalfPi);
    case Ease::OutSine: return std::sin(t * kHalfPi);
    case Ease::InOutSine: return -(std::cos(Mathf::PI * t) - 1.0f) / 2.0f;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1.0f - (1.0f - t) * (1.0f - t);
    // The second half is the first one mirrored: t = 0.75 gives 1 - 0.5 * 0.5 / 2 = 0.875.
    case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 2.0f) / 2.0f;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: return 1.0f - std::pow(1.0f - t, 3.0f);
    case Ease::InOutCubic: return t < 0.5f ? 4.0f * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 3.0f) / 2.0f;
    case Ease::InBack: return InBack(t, kBackOvershoot);
    case Ease::OutBack: return 1.0f - InBack(1.0f - t, kBackOvershoot);
    case Ease::InOutBack: {
      constexpr float kInOut = kBackOvershoot * 1.525f;  // the usual widening for the two halves
      return t < 0.5f ? InBack(2.0f * t, kInOut) / 2.0f : 1.0f - InBack(2.0f - 2.0f * t, kInOut) / 2.0f;
    }
  }
  return t;
}

}  // namespace lb
