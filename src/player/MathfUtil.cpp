#include "player/MathfUtil.h"

#include <cmath>

namespace lb::game {

namespace {

float Wrap360(float value) {
  const float wrapped = value - std::floor(value / 360.0f) * 360.0f;
  // A tiny negative value rounds up to 360 itself.
  return wrapped >= 360.0f ? wrapped - 360.0f : wrapped;
}

// Folds the far half-turn onto the near one, so that angles compare within [0, 180].
float Folded(float angle) { return angle > 180.0f ? angle - 180.0f : angle; }

// Whether angle lies on the side of bound that `above` names; crossing the half-turn flips it.
bool Passes(float angle, float bound, bool above) {
  const bool inverted = (angle > 180.0f) != (bound > 180.0f);
  const bool wantAbove = above != inverted;
  return wantAbove ? Folded(angle) > Folded(bound) : Folded(angle) < Folded(bound);
}

}  // namespace

float MathfUtil::ClampAngle(float angle, float min, float max) {
  angle = Wrap360(angle);
  min = Wrap360(min);
  max = Wrap360(max);
  if (!Passes(angle, min, true)) angle = min;
  if (!Passes(angle, max, false)) angle = max;
  return angle;
}

}  // namespace lb::game
