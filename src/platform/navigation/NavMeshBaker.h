#pragma once

// Internal to the navigation module.

#include <memory>
#include <string>

#include "platform/navigation/NavMeshBuildSettings.h"
#include "platform/navigation/NavMeshBuildSource.h"
#include "platform/navigation/NavMeshTileData.h"

namespace lb {

class BakedNavMesh;

// Voxelises the source, carves the obstacles, keeps agentRadius clear of every edge and
// packs the polygon mesh as Detour tile data. Empty, with the reason in error, when nothing
// walkable is left.
NavMeshTileData BakeNavMeshTile(const NavMeshBuildSource& source, const NavMeshBuildSettings& settings,
                                std::string& error);

// The tile baked and made searchable.
std::unique_ptr<BakedNavMesh> BakeNavMesh(const NavMeshBuildSource& source, const NavMeshBuildSettings& settings,
                                          std::string& error);

}  // namespace lb
