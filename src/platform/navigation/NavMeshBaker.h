#pragma once

// Internal to the navigation module.

#include <memory>
#include <string>

#include "platform/navigation/NavMeshBuildSettings.h"
#include "platform/navigation/NavMeshBuildSource.h"

namespace lb {

class BakedNavMesh;

// Voxelises the source, carves the obstacles, keeps agentRadius clear of every edge and
// builds the polygon mesh. Null, with the reason in error, when nothing walkable is left.
std::unique_ptr<BakedNavMesh> BakeNavMesh(const NavMeshBuildSource& source,
                                          const NavMeshBuildSettings& settings, std::string& error);

}  // namespace lb
