/*
 * Grows and queries axis-aligned boxes. Encapsulating works on the min and max corners, which
 * SetMinMax turns back into centre and half-size; the queries compare or clamp corners axis by
 * axis.
 */
#include "platform/math/Bounds.h"

namespace lb {

// Needs lo <= hi on each axis, or extents turn negative. For x from 2 to 6, extents.x is 2 and
// center.x 4.
void Bounds::SetMinMax(Vec3 lo, Vec3 hi) {
  extents = (hi - lo) * 0.5f;
  center = lo + extents;
}

void Bounds::Encapsulate(Vec3 point) { SetMinMax(Vec3::Min(min(), point), Vec3::Max(max(), point)); }

void Bounds::Encapsulate(const Bounds& other) {
  SetMinMax(Vec3::Min(min(), other.min()), Vec3::Max(max(), other.max()));
}

void Bounds::Expand(float amount) { Expand({amount, amount, amount}); }

void Bounds::Expand(Vec3 amount) { extents += amount * 0.5f; }

bool Bounds::Contains(Vec3 point) const {
  const Vec3 lo = min();
  const Vec3 hi = max();
  return point.x >= lo.x && point.x <= hi.x && point.y >= lo.y && point.y <= hi.y && point.z >= lo.z && point.z <= hi.z;
}

bool Bounds::Intersects(const Bounds& other) const {
  const Vec3 lo = min();
  const Vec3 hi = max();
  const Vec3 otherLo = other.min();
  const Vec3 otherHi = other.max();
  return lo.x <= otherHi.x && hi.x >= otherLo.x && lo.y <= otherHi.y && hi.y >= otherLo.y && lo.z <= otherHi.z &&
         hi.z >= otherLo.z;
}

// Clamps each axis separately: with x spanning 2 to 6, 9 becomes 6 and 3 stays.
Vec3 Bounds::ClosestPoint(Vec3 point) const { return Vec3::Min(Vec3::Max(point, min()), max()); }

float Bounds::SqrDistance(Vec3 point) const { return (ClosestPoint(point) - point).sqrMagnitude(); }

}  // namespace lb
