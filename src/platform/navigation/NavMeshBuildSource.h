#pragma once

#include <vector>

#include "platform/math/Quat.h"
#include "platform/math/Vec3.h"

namespace lb {

// What a piece of bake input is to the navigation mesh.
enum class NavMeshSourceKind {
  Ground,    // walkable where its surface faces up within the slope limit; solid elsewhere
  Obstacle,  // carved out: never walkable, and no mesh under its footprint
};

// A solid box in world space.
struct NavMeshSourceBox {
  Vec3 center;
  Quat rotation;
  Vec3 halfExtents;  // m, along the box's own axes [>= 0]
  NavMeshSourceKind kind = NavMeshSourceKind::Ground;
};

// A world-space triangle; either side may face up.
struct NavMeshSourceTriangle {
  Vec3 a, b, c;
  NavMeshSourceKind kind = NavMeshSourceKind::Ground;
};

// The world-space geometry a navigation mesh is baked from. Built by whoever knows the level
// (the collider gatherer, tests, tools); the baker keeps no reference to it.
struct NavMeshBuildSource {
  std::vector<NavMeshSourceBox> boxes;
  std::vector<NavMeshSourceTriangle> triangles;

  // size is the full size of the box.
  void AddBox(Vec3 center, Vec3 size, Quat rotation = Quat::identity,
              NavMeshSourceKind kind = NavMeshSourceKind::Ground) {
    boxes.push_back({center, rotation, size * 0.5f, kind});
  }
  void AddObstacleBox(Vec3 center, Vec3 size, Quat rotation = Quat::identity) {
    AddBox(center, size, rotation, NavMeshSourceKind::Obstacle);
  }
  void AddTriangle(Vec3 a, Vec3 b, Vec3 c, NavMeshSourceKind kind = NavMeshSourceKind::Ground) {
    triangles.push_back({a, b, c, kind});
  }
  bool empty() const { return boxes.empty() && triangles.empty(); }
  void Clear() {
    boxes.clear();
    triangles.clear();
  }
};

}  // namespace lb
