#pragma once

#include "platform/math/Bounds.h"
#include "platform/math/Quat.h"
#include "platform/math/Vec3.h"

// Exact geometry of the three collider shapes, used by the queries and by explosion forces.
// Bullet finds the candidates; these functions decide, so results do not depend on margins.
namespace lb::detail {

enum class ShapeKind { Box, Sphere, Capsule };

// A collider's shape with its object's scale already applied, in world units.
struct ShapeSpec {
  ShapeKind kind = ShapeKind::Box;
  Vec3 halfExtents{};       // box
  float radius = 0.0f;      // sphere and capsule
  float halfHeight = 0.0f;  // capsule: half the distance between the centres of its caps, >= 0
  int axis = 1;             // capsule: 0 = x, 1 = y, 2 = z in the collider's own frame

  friend bool operator==(const ShapeSpec&, const ShapeSpec&) = default;
};

// A shape placed in the world.
struct WorldShape {
  ShapeSpec desc;
  Vec3 center{};
  Quat rotation{};

  // Capsule: the centres of its two caps.
  Vec3 SegmentStart() const;
  Vec3 SegmentEnd() const;
};

// The point of the shape nearest to point; point itself when it is inside.
Vec3 ClosestPoint(const WorldShape& shape, Vec3 point);
// Distance from point to the shape; 0 inside.
float DistanceTo(const WorldShape& shape, Vec3 point);
// Distance from the segment a-b to the shape; 0 when they meet.
float DistanceTo(const WorldShape& shape, Vec3 a, Vec3 b);

// First entry of a ray (unit direction) into the shape within maxDistance. A ray that starts
// inside the shape does not hit it, as in the mainstream engine.
bool Raycast(const WorldShape& shape, Vec3 origin, Vec3 direction, float maxDistance, float& distance, Vec3& normal);

Bounds WorldBounds(const WorldShape& shape);

// Used to weigh colliders when placing a body's centre of mass.
float Volume(const ShapeSpec& desc);

// Closest points between segments p1-q1 and p2-q2: parameters s and t along each, in [0, 1].
void ClosestSegmentParameters(Vec3 p1, Vec3 q1, Vec3 p2, Vec3 q2, float& s, float& t);

}  // namespace lb::detail
