#pragma once

// Internal to the navigation module: Detour types live here, so only navigation/ sources
// include this header.

#include <memory>
#include <string>

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include "platform/log/Problems.h"
#include "platform/math/Vec3.h"
#include "platform/navigation/NavMeshBuildSettings.h"
#include "platform/navigation/NavMeshPath.h"
#include "platform/navigation/NavMeshTileData.h"

namespace lb {

// Every walkable polygon is in area 0, whose bit in an area mask is its polygon flag.
inline constexpr unsigned char kWalkableArea = 0;
inline constexpr unsigned short kWalkableAreaFlag = 1u << kWalkableArea;

inline void ToDetour(Vec3 v, float* out) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = v.z;
}
inline Vec3 FromDetour(const float* v) { return {v[0], v[1], v[2]}; }

// Polygons an area mask lets through; the mask's low 16 bits are polygon flags.
dtQueryFilter AreaFilter(int areaMask);

// A baked navigation mesh and the one query object that searches it (main thread only).
class BakedNavMesh {
 public:
  static constexpr int kMaxPathPolys = 1024;
  static constexpr int kMaxQueryNodes = 4096;

  // Searchable tile data, baked or read back; the reason instead if Detour refuses it.
  static Result<std::unique_ptr<BakedNavMesh>> FromTileData(NavMeshTileData tile, const NavMeshBuildSettings& settings);

  const NavMeshBuildSettings& settings() const { return settings_; }
  int polygonCount() const { return polygonCount_; }
  dtNavMeshQuery& query() const { return *query_; }

  // The polygon nearest to center within center ± halfExtents, and the point on it; 0 if none.
  dtPolyRef FindNearest(Vec3 center, Vec3 halfExtents, const dtQueryFilter& filter, Vec3& nearest) const;
  // Polygons from start to end. When end cannot be reached the path stops at the polygon
  // nearest to it and reachedEnd is that polygon's point nearest to end.
  NavMeshPathStatus FindPath(dtPolyRef startRef, Vec3 start, dtPolyRef endRef, Vec3 end, const dtQueryFilter& filter,
                             dtPolyRef* path, int& count, Vec3& reachedEnd) const;

 private:
  struct MeshDeleter {
    void operator()(dtNavMesh* mesh) const { dtFreeNavMesh(mesh); }
  };
  struct QueryDeleter {
    void operator()(dtNavMeshQuery* query) const { dtFreeNavMeshQuery(query); }
  };

  BakedNavMesh() = default;

  std::unique_ptr<dtNavMesh, MeshDeleter> mesh_;
  std::unique_ptr<dtNavMeshQuery, QueryDeleter> query_;
  NavMeshBuildSettings settings_;
  int polygonCount_ = 0;
};

}  // namespace lb
