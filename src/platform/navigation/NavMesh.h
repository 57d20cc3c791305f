#pragma once

#include <vector>

#include "platform/math/Vec3.h"
#include "platform/navigation/NavMeshPath.h"

namespace lb {

// A side of a walkable polygon that no other polygon shares: where the walkable surface ends.
struct NavMeshBoundaryEdge {
  Vec3 a{};
  Vec3 b{};
  Vec3 outward{};  // unit, level: from the polygon across the edge
};

// Queries on the current world's navigation mesh. Without a mesh every query fails.
class NavMesh {
 public:
  static constexpr int AllAreas = -1;

  // The mesh point nearest to sourcePosition, no farther than maxDistance (m), on polygons
  // whose area is in areaMask. False, with hit as NavMeshHit describes a miss, when none.
  static bool SamplePosition(Vec3 sourcePosition, NavMeshHit& hit, float maxDistance, int areaMask);
  // A path between the mesh points nearest to from and to (searched like an agent's own).
  // True for a complete or a partial path; path keeps its storage between calls.
  static bool CalculatePath(Vec3 from, Vec3 to, int areaMask, NavMeshPath& path);
  static bool CalculatePath(Vec3 from, Vec3 to, NavMeshPath& path) { return CalculatePath(from, to, AllAreas, path); }
  // Every boundary edge of the mesh, in polygon order, into out (cleared first); none without a mesh.
  static void BoundaryEdges(std::vector<NavMeshBoundaryEdge>& out);
};

}  // namespace lb
