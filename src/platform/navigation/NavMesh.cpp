/*
 * Answers queries on the current world's mesh: the nearest point, a path, and the outline of the
 * walkable surface. Each query fetches the service through Navigation and gives up when there is
 * no mesh. The point and path queries snap their input to polygons that the area mask lets
 * through, and paths are worked out in the service's scratch buffers before being copied to the
 * caller. The outline is read straight from Detour's tiles.
 */
#include "platform/navigation/NavMesh.h"

#include <cmath>

#include "platform/lifecycle/World.h"
#include "platform/navigation/BakedNavMesh.h"
#include "platform/navigation/NavAgentMotion.h"
#include "platform/navigation/NavQueryScratch.h"
#include "platform/navigation/NavigationService.h"

namespace lb {

namespace {

bool IsFinite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Null when either the service or its mesh is absent, so callers can dereference bakedMesh() after
// one check.
NavigationService* Navigation() {
  NavigationService* service = World::Current().FindService<NavigationService>();
  return service && service->hasNavMesh() ? service : nullptr;
}

}  // namespace

bool NavMesh::SamplePosition(Vec3 sourcePosition, NavMeshHit& hit, float maxDistance, int areaMask) {
  hit = NavMeshHit{};
  hit.position = sourcePosition;
  NavigationService* navigation = Navigation();
  // The negated comparison refuses NaN as well as negative distances; infinity passes and gets a
  // large finite box below.
  if (!navigation || !IsFinite(sourcePosition) || !(maxDistance >= 0.0f) || areaMask == 0) return false;
  const BakedNavMesh& mesh = *navigation->bakedMesh();
  const dtQueryFilter filter = AreaFilter(areaMask);
  // The nearest point within the sphere lies within the box around it.
  const float reach = std::isfinite(maxDistance) ? maxDistance : 1e6f;
  Vec3 nearest;
  if (mesh.FindNearest(sourcePosition, Vec3{reach, reach, reach}, filter, nearest) == 0) return false;
  const float distance = Vec3::Distance(sourcePosition, nearest);
  // With maxDistance 2, a point 2 m away along both x and z fits the box but is 2.83 m off, so it
  // is refused.
  if (distance > maxDistance) return false;
  hit.position = nearest;
  hit.distance = distance;
  hit.mask = kWalkableAreaFlag;
  hit.hit = true;
  return true;
}

bool NavMesh::CalculatePath(Vec3 from, Vec3 to, int areaMask, NavMeshPath& path) {
  // Comes before the checks, so a failed call does not leave the previous corners behind.
  path.ClearCorners();
  NavigationService* navigation = Navigation();
  if (!navigation || !IsFinite(from) || !IsFinite(to)) return false;
  const BakedNavMesh& mesh = *navigation->bakedMesh();
  NavQueryScratch& scratch = navigation->scratch();
  const dtQueryFilter filter = AreaFilter(areaMask);
  const Vec3 extents = AgentSnapExtents(mesh.settings());
  Vec3 start, goal, reached;
  const dtPolyRef startRef = mesh.FindNearest(from, extents, filter, start);
  const dtPolyRef goalRef = mesh.FindNearest(to, extents, filter, goal);
  if (startRef == 0 || goalRef == 0) return false;
  int count = 0;
  const NavMeshPathStatus status = mesh.FindPath(startRef, start, goalRef, goal, filter, scratch.path, count, reached);
  if (status == NavMeshPathStatus::PathInvalid) return false;

  float s[3], e[3];
  ToDetour(start, s);
  // A partial path's polygons stop short of goal, so the corners are drawn to the reached point.
  ToDetour(reached, e);
  int corners = 0;
  if (dtStatusFailed(mesh.query().findStraightPath(s, e, scratch.path, count, scratch.corners, scratch.cornerFlags,
                                                   scratch.cornerPolys, &corners, NavQueryScratch::kMaxCorners)))
    return false;
  for (int i = 0; i < corners; ++i) path.corners_.push_back(FromDetour(&scratch.corners[i * 3]));
  path.status_ = status;
  return true;
}

namespace {

// An edge marked as leading to another tile is open only where a link crosses it.
bool HasLink(const dtMeshTile& tile, const dtPoly& poly, int edge) {
  // The list holds links for the polygon's other edges too, hence the comparison.
  for (unsigned int link = poly.firstLink; link != DT_NULL_LINK; link = tile.links[link].next)
    if (tile.links[link].edge == edge) return true;
  return false;
}

}  // namespace

void NavMesh::BoundaryEdges(std::vector<NavMeshBoundaryEdge>& out) {
  out.clear();
  NavigationService* navigation = Navigation();
  if (!navigation) return;
  const dtNavMesh* mesh = navigation->bakedMesh()->query().getAttachedNavMesh();
  for (int t = 0; t < mesh->getMaxTiles(); ++t) {
    const dtMeshTile* tile = mesh->getTile(t);
    // Tile slots that are not in use have no header.
    if (!tile || !tile->header) continue;
    for (int p = 0; p < tile->header->polyCount; ++p) {
      const dtPoly& poly = tile->polys[p];
      // Off-mesh connections are stored as polygons too, but have no sides that bound a surface.
      if (poly.getType() != DT_POLYTYPE_GROUND || poly.vertCount == 0) continue;
      Vec3 centre;
      for (int v = 0; v < poly.vertCount; ++v) centre += FromDetour(&tile->verts[poly.verts[v] * 3]);
      centre = centre / static_cast<float>(poly.vertCount);
      for (int e = 0; e < poly.vertCount; ++e) {
        const unsigned short neighbour = poly.neis[e];
        // Zero means no neighbour. A value without DT_EXT_LINK names a polygon in this tile, so
        // that edge is shared and skipped.
        if (neighbour != 0 && ((neighbour & DT_EXT_LINK) == 0 || HasLink(*tile, poly, e))) continue;
        const Vec3 a = FromDetour(&tile->verts[poly.verts[e] * 3]);
        const Vec3 b = FromDetour(&tile->verts[poly.verts[(e + 1) % poly.vertCount] * 3]);
        // The edge turned a quarter in the xz plane: a (0,0,0) and b (2,0,0) give (0,0,-2), then
        // (0,0,-1) at unit length.
        Vec3 outward{b.z - a.z, 0.0f, a.x - b.x};
        const float length = outward.magnitude();
        // An edge without length on the ground plane has no outward direction.
        if (!(length > 0.0f)) continue;
        outward = outward / length;
        const Vec3 mid = (a + b) * 0.5f;
        // The polygon is convex, so its centre lies inside. With the centre at (1,0,-1) in that
        // example the dot product is -1, and outward flips to (0,0,1).
        if (Vec3::Dot(outward, mid - centre) < 0.0f) outward = outward * -1.0f;
        out.push_back({a, b, outward});
      }
    }
  }
}

}  // namespace lb
