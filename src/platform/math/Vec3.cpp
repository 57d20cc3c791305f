#include "platform/math/Vec3.h"

#include <algorithm>

#include "platform/math/Mathf.h"

namespace lb {

Vec3 Vec3::normalized() const {
  const float length = magnitude();
  return length > 1e-5f ? *this / length : zero;
}

float Vec3::Distance(Vec3 a, Vec3 b) { return (a - b).magnitude(); }

Vec3 Vec3::Min(Vec3 a, Vec3 b) {
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}

Vec3 Vec3::Max(Vec3 a, Vec3 b) {
  return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}

Vec3 Vec3::Lerp(Vec3 a, Vec3 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }

Vec3 Vec3::MoveTowards(Vec3 current, Vec3 target, float maxDistanceDelta) {
  const Vec3 toTarget = target - current;
  const float sqrDistance = toTarget.sqrMagnitude();
  if (sqrDistance == 0.0f ||
      (maxDistanceDelta >= 0.0f && sqrDistance <= maxDistanceDelta * maxDistanceDelta)) {
    return target;
  }
  return current + toTarget / std::sqrt(sqrDistance) * maxDistanceDelta;
}

Vec3 Vec3::Project(Vec3 v, Vec3 onNormal) {
  const float sqrLength = onNormal.sqrMagnitude();
  if (sqrLength < Mathf::Epsilon) return zero;
  return onNormal * (Dot(v, onNormal) / sqrLength);
}

Vec3 Vec3::ProjectOnPlane(Vec3 v, Vec3 planeNormal) { return v - Project(v, planeNormal); }

Vec3 Vec3::ClampMagnitude(Vec3 v, float maxLength) {
  if (v.sqrMagnitude() > maxLength * maxLength) return v.normalized() * maxLength;
  return v;
}

float Vec3::Angle(Vec3 from, Vec3 to) {
  const float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
  if (denominator < 1e-15f) return 0.0f;
  const float cosine = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
  return std::acos(cosine) * Mathf::Rad2Deg;
}

float Vec3::SignedAngle(Vec3 from, Vec3 to, Vec3 axis) {
  return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
}

}  // namespace lb
