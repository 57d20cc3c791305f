#pragma once

#include "platform/math/Vec3.h"

namespace lb {

// An axis-aligned box given by its centre and half-size. Faces count as inside.
struct Bounds {
  Vec3 center;
  Vec3 extents;  // half the size along each axis, >= 0

  constexpr Bounds() = default;
  // Takes the full size, not the extents.
  constexpr Bounds(Vec3 boxCenter, Vec3 boxSize) : center(boxCenter), extents(boxSize * 0.5f) {}

  constexpr Vec3 size() const { return extents * 2.0f; }
  constexpr Vec3 min() const { return center - extents; }
  constexpr Vec3 max() const { return center + extents; }

  void SetMinMax(Vec3 lo, Vec3 hi);
  // Grows the box just enough to hold point.
  void Encapsulate(Vec3 point);
  void Encapsulate(const Bounds& other);
  // Grows the size by amount along every axis (half of it on each side).
  void Expand(float amount);
  void Expand(Vec3 amount);

  bool Contains(Vec3 point) const;
  bool Intersects(const Bounds& other) const;
  // The point of the box nearest to point; point itself when it is inside.
  Vec3 ClosestPoint(Vec3 point) const;
  // Squared distance from point to the box; 0 inside.
  float SqrDistance(Vec3 point) const;
};

constexpr bool operator==(const Bounds& a, const Bounds& b) { return a.center == b.center && a.extents == b.extents; }

}  // namespace lb
