/*
 * Measures angles by dot product; axis only decides the sign.
 */
#include "platform/math/Vec3.h"

#include "platform/math/Mathf.h"

namespace lb {

float Vec3::Angle(Vec3 from, Vec3 to) {
  const float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
  if (denominator < 1e-15f) return 0.0f;
  const float cosine = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
  return std::acos(cosine) * Mathf::Rad2Deg;
}

float Vec3::SignedAngle(Vec3 from, Vec3 to, Vec3 axis) {
  // A zero dot product counts as positive, so parallel vectors, or an axis lying in their plane,
  // never give a negative angle.
  return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
}

}  // namespace lb
