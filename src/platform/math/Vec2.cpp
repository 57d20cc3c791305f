/*
 * Takes the size of an angle from the dot product and its direction from the sign of the 2D cross
 * product.
 */
#include "platform/math/Vec2.h"

#include "platform/math/Mathf.h"

namespace lb {

float Vec2::Angle(Vec2 from, Vec2 to) {
  const float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
  if (denominator < 1e-15f) return 0.0f;
  // Rounding can push the ratio just past 1, where acos gives NaN.
  const float cosine = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
  return std::acos(cosine) * Mathf::Rad2Deg;
}

float Vec2::SignedAngle(Vec2 from, Vec2 to) { return Angle(from, to) * Mathf::Sign(from.x * to.y - from.y * to.x); }

}  // namespace lb
