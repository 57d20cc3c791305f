/*
 * Wraps a single baked Detour tile as a mesh with its query object, and answers nearest-polygon
 * and path requests on it. The mesh must be initialised before the query, which is bound to it.
 * Positions are converted to and from Detour's float arrays around the calls.
 */
#include "platform/navigation/BakedNavMesh.h"

namespace lb {

dtQueryFilter AreaFilter(int areaMask) {
  dtQueryFilter filter;
  // Detour polygon flags are 16 bits wide, so only the low half of the mask counts: -1 becomes
  // 0xffff. A polygon passes when it shares at least one bit with the mask.
  filter.setIncludeFlags(static_cast<unsigned short>(static_cast<unsigned>(areaMask) & 0xffffu));
  filter.setExcludeFlags(0);
  return filter;
}

Result<std::unique_ptr<BakedNavMesh>> BakedNavMesh::FromTileData(NavMeshTileData tile,
                                                                 const NavMeshBuildSettings& settings) {
  std::unique_ptr<BakedNavMesh> baked(new BakedNavMesh());
  baked->settings_ = settings;
  baked->mesh_.reset(dtAllocNavMesh());
  if (!baked->mesh_) {
    return Problems("out of memory for the navigation mesh");
  }
  // Detour takes the data (DT_TILE_FREE_DATA) only when it adds the tile; a refusal leaves it here.
  if (dtStatusFailed(baked->mesh_->init(tile.data(), tile.size(), DT_TILE_FREE_DATA))) {
    return Problems("the navigation mesh data was refused");
  }
  // The mesh frees the buffer from here on, so tile must give up its claim.
  tile.release();
  // The const cast picks Detour's public getTile overload; single-tile init puts the tile at index
  // 0.
  baked->polygonCount_ = static_cast<const dtNavMesh&>(*baked->mesh_).getTile(0)->header->polyCount;
  baked->query_.reset(dtAllocNavMeshQuery());
  if (!baked->query_ || dtStatusFailed(baked->query_->init(baked->mesh_.get(), kMaxQueryNodes))) {
    return Problems("out of memory for the navigation query");
  }
  return baked;
}

dtPolyRef BakedNavMesh::FindNearest(Vec3 center, Vec3 halfExtents, const dtQueryFilter& filter, Vec3& nearest) const {
  float c[3], e[3], p[3];
  ToDetour(center, c);
  ToDetour(halfExtents, e);
  dtPolyRef ref = 0;
  // Detour also reports success when no polygon is found, leaving ref at 0. In both cases nearest
  // stays untouched.
  if (dtStatusFailed(query_->findNearestPoly(c, e, &filter, &ref, p)) || ref == 0) return 0;
  nearest = FromDetour(p);
  return ref;
}

NavMeshPathStatus BakedNavMesh::FindPath(dtPolyRef startRef, Vec3 start, dtPolyRef endRef, Vec3 end,
                                         const dtQueryFilter& filter, dtPolyRef* path, int& count,
                                         Vec3& reachedEnd) const {
  float s[3], t[3];
  ToDetour(start, s);
  ToDetour(end, t);
  count = 0;
  const dtStatus status = query_->findPath(startRef, endRef, s, t, &filter, path, &count, kMaxPathPolys);
  if (dtStatusFailed(status) || count == 0) {
    count = 0;
    return NavMeshPathStatus::PathInvalid;
  }
  // An unreachable goal yields a path to the closest polygon found, and one longer than
  // kMaxPathPolys is cut short; both count as partial.
  if (path[count - 1] == endRef && !dtStatusDetail(status, DT_PARTIAL_RESULT)) {
    reachedEnd = end;
    return NavMeshPathStatus::PathComplete;
  }
  float closest[3];
  bool over = false;
  // A partial path ends at the point of its last polygon nearest the wanted end.
  if (dtStatusFailed(query_->closestPointOnPoly(path[count - 1], t, closest, &over))) {
    count = 0;
    return NavMeshPathStatus::PathInvalid;
  }
  reachedEnd = FromDetour(closest);
  return NavMeshPathStatus::PathPartial;
}

}  // namespace lb
