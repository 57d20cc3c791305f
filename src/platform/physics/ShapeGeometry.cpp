/*
 * Answers nearest-point, distance, ray, bounds and volume questions for boxes, balls and capsules
 * by switching on the shape's kind. ClosestPoint is the base: the point form of DistanceTo
 * measures to its result, and the segment form samples that distance for boxes. Balls and capsules
 * instead reduce to the distance from a centre or core segment, less the radius. Raycast picks a
 * helper by kind and then applies the distance limit. Nothing is kept between calls.
 */
#include "platform/physics/ShapeGeometry.h"

#include <algorithm>
#include <cmath>

#include "platform/math/Mathf.h"

namespace lb::detail {
namespace {

// Squared lengths, direction components and denominators below this count as zero, which keeps the
// divisions they guard finite.
constexpr float kParallel = 1e-12f;

Vec3 Axis(int axis) { return axis == 0 ? Vec3::right : (axis == 2 ? Vec3::forward : Vec3::up); }

Vec3 Abs(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

float Component(Vec3 v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }

Vec3 ClosestOnSegment(Vec3 a, Vec3 b, Vec3 point) {
  const Vec3 ab = b - a;
  const float lengthSq = ab.sqrMagnitude();
  if (lengthSq <= kParallel) return a;
  return a + ab * Mathf::Clamp01(Vec3::Dot(point - a, ab) / lengthSq);
}

// Pulls a point outside a ball of the given centre back onto its surface.
Vec3 ClampToBall(Vec3 centre, float radius, Vec3 point) {
  const Vec3 offset = point - centre;
  const float distance = offset.magnitude();
  // Handing back the same point makes the distance computed from it exactly 0, which RayCapsule
  // tests for. Past this line distance exceeds radius, so the division is by a positive number.
  if (distance <= radius) return point;
  return centre + offset * (radius / distance);
}

// Solves t² + 2bt + c = 0, a form that holds only for a unit direction. From 5 away, aimed at the
// centre of a ball of radius 2, b = -5 and c = 21, so t = 5 - sqrt(4) = 3.
bool RaySphere(Vec3 centre, float radius, Vec3 origin, Vec3 direction, float& t) {
  const Vec3 m = origin - centre;
  const float b = Vec3::Dot(m, direction);
  const float c = m.sqrMagnitude() - radius * radius;
  if (c > 0.0f && b > 0.0f) return false;  // outside and pointing away
  const float discriminant = b * b - c;
  if (discriminant < 0.0f) return false;
  t = -b - std::sqrt(discriminant);
  return t >= 0.0f;
}

// Turns the ray into the box's frame and cuts it with three pairs of planes; it is in the box
// between the last entry and the first exit. Rotation keeps lengths, so t needs no conversion
// back.
bool RayBox(const WorldShape& box, Vec3 origin, Vec3 direction, float& t, Vec3& normal) {
  const Quat toLocal = Quat::Inverse(box.rotation);
  const Vec3 o = toLocal * (origin - box.center);
  const Vec3 d = toLocal * direction;
  const Vec3 h = box.desc.halfExtents;
  float entry = -Mathf::Infinity;
  float exit = Mathf::Infinity;
  int entryAxis = -1;
  float entrySign = 0.0f;
  for (int axis = 0; axis < 3; ++axis) {
    const float oa = Component(o, axis);
    const float da = Component(d, axis);
    const float ha = Component(h, axis);
    if (std::fabs(da) < kParallel) {
      if (std::fabs(oa) > ha) return false;
      continue;
    }
    float near = (-ha - oa) / da;
    float far = (ha - oa) / da;
    if (near > far) std::swap(near, far);
    // The latest entry names the face that was hit, with its normal facing against the ray. On a
    // tie the earlier axis keeps it.
    if (near > entry) {
      entry = near;
      entryAxis = axis;
      entrySign = da > 0.0f ? -1.0f : 1.0f;
    }
    exit = std::min(exit, far);
    if (entry > exit) return false;
  }
  if (entryAxis < 0 || entry < 0.0f) return false;  // inside, or behind the origin
  t = entry;
  normal = box.rotation * (Axis(entryAxis) * entrySign);
  return true;
}

bool RayCapsule(const WorldShape& capsule, Vec3 origin, Vec3 direction, float& t, Vec3& normal) {
  const Vec3 a = capsule.SegmentStart();
  const Vec3 b = capsule.SegmentEnd();
  const float r = capsule.desc.radius;
  // The tests below would accept a ray that starts in the cylinder and runs into a cap's ball, so
  // a start inside has to be turned away first.
  if (DistanceTo(capsule, origin) <= 0.0f) return false;
  // The capsule is the union of two balls and a cylinder; the first entry into any of them
  // is the entry into the capsule, since the ray starts outside all three.
  bool hit = false;
  float best = Mathf::Infinity;
  for (const Vec3& cap : {a, b}) {
    float tc = 0.0f;
    if (RaySphere(cap, r, origin, direction, tc) && tc < best) {
      best = tc;
      normal = (origin + direction * tc - cap).normalized();
      hit = true;
    }
  }
  const Vec3 axis = b - a;
  const float length = axis.magnitude();
  if (length > 0.0f) {
    const Vec3 u = axis / length;
    const Vec3 m = origin - a;
    // Dropping the part along the axis leaves a circle seen end on. dPerp is usually shorter than
    // 1, so its squared length qa stays in the quadratic.
    const Vec3 dPerp = direction - u * Vec3::Dot(direction, u);
    const Vec3 mPerp = m - u * Vec3::Dot(m, u);
    const float qa = dPerp.sqrMagnitude();
    const float qb = Vec3::Dot(mPerp, dPerp);
    const float qc = mPerp.sqrMagnitude() - r * r;
    const float discriminant = qb * qb - qa * qc;
    if (qa > kParallel && discriminant >= 0.0f) {
      const float tc = (-qb - std::sqrt(discriminant)) / qa;
      // The quadratic describes an endless cylinder, so an entry beyond either end is dropped and
      // left to the caps.
      const float along = Vec3::Dot(m + direction * tc, u);
      if (tc >= 0.0f && along >= 0.0f && along <= length && tc < best) {
        best = tc;
        normal = (mPerp + dPerp * tc).normalized();
        hit = true;
      }
    }
  }
  if (hit) t = best;
  return hit;
}

}  // namespace

Vec3 WorldShape::SegmentStart() const { return center - rotation * (Axis(desc.axis) * desc.halfHeight); }
Vec3 WorldShape::SegmentEnd() const { return center + rotation * (Axis(desc.axis) * desc.halfHeight); }

Vec3 ClosestPoint(const WorldShape& shape, Vec3 point) {
  switch (shape.desc.kind) {
    case ShapeKind::Sphere: return ClampToBall(shape.center, shape.desc.radius, point);
    case ShapeKind::Capsule: {
      const Vec3 core = ClosestOnSegment(shape.SegmentStart(), shape.SegmentEnd(), point);
      return ClampToBall(core, shape.desc.radius, point);
    }
    case ShapeKind::Box: {
      const Vec3 local = Quat::Inverse(shape.rotation) * (point - shape.center);
      const Vec3 h = shape.desc.halfExtents;
      const Vec3 clamped{Mathf::Clamp(local.x, -h.x, h.x), Mathf::Clamp(local.y, -h.y, h.y),
                         Mathf::Clamp(local.z, -h.z, h.z)};
      // Skipping the trip back through the rotation avoids rounding, so the distance inside is
      // exactly 0 and the segment search can stop on it.
      if (clamped.x == local.x && clamped.y == local.y && clamped.z == local.z) return point;
      return shape.center + shape.rotation * clamped;
    }
  }
  return point;
}

float DistanceTo(const WorldShape& shape, Vec3 point) { return (ClosestPoint(shape, point) - point).magnitude(); }

float DistanceTo(const WorldShape& shape, Vec3 a, Vec3 b) {
  switch (shape.desc.kind) {
    case ShapeKind::Sphere: {
      const Vec3 onSegment = ClosestOnSegment(a, b, shape.center);
      return std::max(0.0f, (onSegment - shape.center).magnitude() - shape.desc.radius);
    }
    case ShapeKind::Capsule: {
      const Vec3 p2 = shape.SegmentStart();
      const Vec3 q2 = shape.SegmentEnd();
      float s = 0.0f;
      float t = 0.0f;
      ClosestSegmentParameters(a, b, p2, q2, s, t);
      const Vec3 gap = (a + (b - a) * s) - (p2 + (q2 - p2) * t);
      return std::max(0.0f, gap.magnitude() - shape.desc.radius);
    }
    case ShapeKind::Box: {
      // The distance to a convex body is convex along the segment: a golden-section search
      // finds its minimum to float precision.
      constexpr float kRatio = 0.618033988749895f;
      float lo = 0.0f;
      float hi = 1.0f;
      float x1 = hi - kRatio * (hi - lo);
      float x2 = lo + kRatio * (hi - lo);
      float f1 = DistanceTo(shape, Vec3::LerpUnclamped(a, b, x1));
      float f2 = DistanceTo(shape, Vec3::LerpUnclamped(a, b, x2));
      // The minimum stays between lo and hi, and one inner sample is reused each round: with x1 =
      // 0.382 and x2 = 0.618, setting hi to 0.618 puts the new x2 at 0.618 * 0.618 = 0.382, the
      // old x1. Forty rounds narrow the interval to about 4e-9.
      for (int i = 0; i < 40 && f1 > 0.0f && f2 > 0.0f; ++i) {
        if (f1 <= f2) {
          hi = x2;
          x2 = x1;
          f2 = f1;
          x1 = hi - kRatio * (hi - lo);
          f1 = DistanceTo(shape, Vec3::LerpUnclamped(a, b, x1));
        } else {
          lo = x1;
          x1 = x2;
          f1 = f2;
          x2 = lo + kRatio * (hi - lo);
          f2 = DistanceTo(shape, Vec3::LerpUnclamped(a, b, x2));
        }
      }
      // When the nearest point is an end of the segment the search only approaches it, so both
      // ends are measured too.
      return std::min({f1, f2, DistanceTo(shape, a), DistanceTo(shape, b)});
    }
  }
  return Mathf::Infinity;
}

// distance is written only on a hit, but normal may already be set when the hit lies beyond
// maxDistance; read both only after true.
bool Raycast(const WorldShape& shape, Vec3 origin, Vec3 direction, float maxDistance, float& distance, Vec3& normal) {
  float t = 0.0f;
  bool hit = false;
  switch (shape.desc.kind) {
    case ShapeKind::Sphere: {
      const bool inside = (origin - shape.center).sqrMagnitude() < shape.desc.radius * shape.desc.radius;
      hit = !inside && RaySphere(shape.center, shape.desc.radius, origin, direction, t);
      if (hit) normal = (origin + direction * t - shape.center).normalized();
      break;
    }
    case ShapeKind::Box: hit = RayBox(shape, origin, direction, t, normal); break;
    case ShapeKind::Capsule: hit = RayCapsule(shape, origin, direction, t, normal); break;
  }
  if (!hit || t > maxDistance) return false;
  distance = t;
  return true;
}

Bounds WorldBounds(const WorldShape& shape) {
  Bounds bounds;
  bounds.center = shape.center;
  switch (shape.desc.kind) {
    case ShapeKind::Sphere: bounds.extents = Vec3::one * shape.desc.radius; break;
    case ShapeKind::Capsule: {
      // Bounds the core segment, then grows it by the radius. With halfHeight 1, radius 0.5 and a
      // 45 degree tilt in a world plane, two extents are 0.707 + 0.5 = 1.207 and the third is 0.5.
      const Vec3 half = Abs(shape.rotation * (Axis(shape.desc.axis) * shape.desc.halfHeight));
      bounds.extents = half + Vec3::one * shape.desc.radius;
      break;
    }
    case ShapeKind::Box: {
      const Vec3 h = shape.desc.halfExtents;
      bounds.extents = Abs(shape.rotation * Vec3{h.x, 0, 0}) + Abs(shape.rotation * Vec3{0, h.y, 0}) +
                       Abs(shape.rotation * Vec3{0, 0, h.z});
      break;
    }
  }
  return bounds;
}

float Volume(const ShapeSpec& desc) {
  const float ball = 4.0f / 3.0f * Mathf::PI * desc.radius * desc.radius * desc.radius;
  switch (desc.kind) {
    case ShapeKind::Box: return 8.0f * desc.halfExtents.x * desc.halfExtents.y * desc.halfExtents.z;
    case ShapeKind::Sphere: return ball;
    case ShapeKind::Capsule: return ball + Mathf::PI * desc.radius * desc.radius * 2.0f * desc.halfHeight;
  }
  return 0.0f;
}

void ClosestSegmentParameters(Vec3 p1, Vec3 q1, Vec3 p2, Vec3 q2, float& s, float& t) {
  const Vec3 d1 = q1 - p1;
  const Vec3 d2 = q2 - p2;
  const Vec3 r = p1 - p2;
  const float a = d1.sqrMagnitude();
  const float e = d2.sqrMagnitude();
  const float f = Vec3::Dot(d2, r);
  s = 0.0f;
  t = 0.0f;
  if (a <= kParallel && e <= kParallel) return;
  if (a <= kParallel) {
    t = Mathf::Clamp01(f / e);
    return;
  }
  const float c = Vec3::Dot(d1, r);
  if (e <= kParallel) {
    s = Mathf::Clamp01(-c / a);
    return;
  }
  const float b = Vec3::Dot(d1, d2);
  const float denominator = a * e - b * b;
  // Parallel segments have no single closest pair, so s starts at 0 and t follows from it.
  s = denominator > kParallel ? Mathf::Clamp01((b * f - c * e) / denominator) : 0.0f;
  t = (b * s + f) / e;
  // A t outside its segment is pinned to the end and s is solved again for that end. For
  // (0,0)-(4,0) against (1,1)-(3,3), s is first 0 and t -0.5; pinning t to 0 moves s to 4 / 16 =
  // 0.25, the point (1,0).
  if (t < 0.0f) {
    t = 0.0f;
    s = Mathf::Clamp01(-c / a);
  } else if (t > 1.0f) {
    t = 1.0f;
    s = Mathf::Clamp01((b - c) / a);
  }
}

}  // namespace lb::detail
