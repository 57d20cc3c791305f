#pragma once

// Internal to the navigation module.

#include <memory>

#include "platform/log/Problems.h"
#include "platform/navigation/NavMeshBuildSettings.h"
#include "platform/navigation/NavMeshBuildSource.h"
#include "platform/navigation/NavMeshTileData.h"

namespace lb {

class BakedNavMesh;

// Voxelises the source, carves the obstacles, keeps agentRadius clear of every edge and
// packs the polygon mesh as Detour tile data. The reason instead when nothing walkable is left.
Result<NavMeshTileData> BakeNavMeshTile(const NavMeshBuildSource& source, const NavMeshBuildSettings& settings);

// The tile baked and made searchable.
Result<std::unique_ptr<BakedNavMesh>> BakeNavMesh(const NavMeshBuildSource& source,
                                                  const NavMeshBuildSettings& settings);

}  // namespace lb
