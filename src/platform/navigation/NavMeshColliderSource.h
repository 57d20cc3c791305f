#pragma once

#include "platform/navigation/NavMeshBuildSource.h"

namespace lb {

class World;

// Adds the bake input of every loaded scene: each static collider (no rigid body on its object
// or above it) on an active object on the layer "Ground" as ground, and each static collider
// under a NavMeshObstacle, on any layer, as an obstacle. Spheres and capsules enter as their
// oriented bounding boxes.
void GatherNavMeshSource(const World& world, NavMeshBuildSource& out);

}  // namespace lb
