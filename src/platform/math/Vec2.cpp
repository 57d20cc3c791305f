#include "platform/math/Vec2.h"

#include <algorithm>

#include "platform/math/Mathf.h"

namespace lb {

Vec2 Vec2::normalized() const {
  const float length = magnitude();
  return length > 1e-5f ? *this / length : zero;
}

float Vec2::Distance(Vec2 a, Vec2 b) { return (a - b).magnitude(); }

Vec2 Vec2::Lerp(Vec2 a, Vec2 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }

Vec2 Vec2::MoveTowards(Vec2 current, Vec2 target, float maxDistanceDelta) {
  const Vec2 toTarget = target - current;
  const float sqrDistance = toTarget.sqrMagnitude();
  if (sqrDistance == 0.0f ||
      (maxDistanceDelta >= 0.0f && sqrDistance <= maxDistanceDelta * maxDistanceDelta)) {
    return target;
  }
  return current + toTarget / std::sqrt(sqrDistance) * maxDistanceDelta;
}

Vec2 Vec2::ClampMagnitude(Vec2 v, float maxLength) {
  if (v.sqrMagnitude() > maxLength * maxLength) return v.normalized() * maxLength;
  return v;
}

float Vec2::Angle(Vec2 from, Vec2 to) {
  const float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
  if (denominator < 1e-15f) return 0.0f;
  const float cosine = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
  return std::acos(cosine) * Mathf::Rad2Deg;
}

float Vec2::SignedAngle(Vec2 from, Vec2 to) {
  return Angle(from, to) * Mathf::Sign(from.x * to.y - from.y * to.x);
}

}  // namespace lb
