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

NavigationService* Navigation() {
  NavigationService* service = World::Current().FindService<NavigationService>();
  return service && service->hasNavMesh() ? service : nullptr;
}

}  // namespace

bool NavMesh::SamplePosition(Vec3 sourcePosition, NavMeshHit& hit, float maxDistance, int areaMask) {
  hit = NavMeshHit{};
  hit.position = sourcePosition;
  NavigationService* navigation = Navigation();
  if (!navigation || !IsFinite(sourcePosition) || !(maxDistance >= 0.0f) || areaMask == 0) return false;
  const BakedNavMesh& mesh = *navigation->bakedMesh();
  const dtQueryFilter filter = AreaFilter(areaMask);
  // The nearest point within the sphere lies within the box around it.
  const float reach = std::isfinite(maxDistance) ? maxDistance : 1e6f;
  Vec3 nearest;
  if (mesh.FindNearest(sourcePosition, Vec3{reach, reach, reach}, filter, nearest) == 0) return false;
  const float distance = Vec3::Distance(sourcePosition, nearest);
  if (distance > maxDistance) return false;
  hit.position = nearest;
  hit.distance = distance;
  hit.mask = kWalkableAreaFlag;
  hit.hit = true;
  return true;
}

bool NavMesh::CalculatePath(Vec3 from, Vec3 to, int areaMask, NavMeshPath& path) {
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
  ToDetour(reached, e);
  int corners = 0;
  if (dtStatusFailed(mesh.query().findStraightPath(s, e, scratch.path, count, scratch.corners, scratch.cornerFlags,
                                                   scratch.cornerPolys, &corners, NavQueryScratch::kMaxCorners)))
    return false;
  for (int i = 0; i < corners; ++i) path.corners_.push_back(FromDetour(&scratch.corners[i * 3]));
  path.status_ = status;
  return true;
}

}  // namespace lb
