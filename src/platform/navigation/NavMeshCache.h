#pragma once

// Internal to the navigation module: baked meshes stored next to their scene files, so that a
// level whose ground has not changed loads its mesh instead of baking it again.
//
// A cache file is a header and the Detour tile data the bake packed, byte for byte:
//   "LBNAVMSH", u32 cache format, u32 Detour tile version, u64 bake key,
//   u64 tile size, u64 tile checksum (XXH3-64), the tile.
// Numbers are in the machine's byte order. The bake key is a hash of everything the bake reads:
// the source geometry with each piece's kind, the settings and the cache format.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "platform/log/Problems.h"
#include "platform/navigation/NavMeshBuildSettings.h"
#include "platform/navigation/NavMeshBuildSource.h"
#include "platform/navigation/NavMeshTileData.h"

namespace lb {

// Raised whenever the bake's output changes for the same input (the baker's tuning, the way
// the source is voxelised) or the layout of the file does: every stored mesh is then stale.
inline constexpr std::uint32_t kNavMeshCacheFormat = 1;

std::uint64_t NavMeshBakeKey(const NavMeshBuildSource& source, const NavMeshBuildSettings& settings);

// The cache file of a scene: its path in the content with the extension .navmesh.
std::filesystem::path NavMeshCachePath(const std::filesystem::path& contentRoot, const std::string& scenePath);

enum class NavMeshCacheStatus {
  Loaded,   // tile holds the stored mesh
  Missing,  // no file
  Stale,    // made from other input or by another format
  Damaged,  // cut short, altered or unreadable; reason says how
};

struct NavMeshCacheRead {
  NavMeshCacheStatus status = NavMeshCacheStatus::Missing;
  NavMeshTileData tile;
  std::string reason;
};

NavMeshCacheRead ReadNavMeshCache(const std::filesystem::path& file, std::uint64_t bakeKey);
// Written beside the file and renamed over it, so a reader never sees half a file.
Status WriteNavMeshCache(const std::filesystem::path& file, std::uint64_t bakeKey, const NavMeshTileData& tile);

// What is wrong with tile data that Detour would take on trust (counts that do not add up to
// its size, indices out of range); empty when it can be searched safely.
std::string CheckNavMeshTile(std::span<const unsigned char> tile);

}  // namespace lb
