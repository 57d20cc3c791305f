/*
 * Connects a scene component to its motion on the mesh. Enabling registers the agent with the
 * world's navigation service, and destinations and warps then run on that service's mesh and
 * scratch buffers. Path and velocity getters read NavAgentMotion, which holds the state; this code
 * adds the checks on input and registration, and writes the object's transform when warping.
 */
#include "platform/navigation/NavMeshAgent.h"

#include <cmath>

#include "platform/lifecycle/World.h"
#include "platform/log/Log.h"
#include "platform/navigation/BakedNavMesh.h"
#include "platform/navigation/NavAgentMotion.h"
#include "platform/navigation/NavigationService.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace lb {

namespace {
constexpr LogSource kLogSource{"navigation"};
}  // namespace

namespace {
bool IsFinite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

NavMeshAgent::NavMeshAgent() : motion_(std::make_unique<NavAgentMotion>()) {}

NavMeshAgent::~NavMeshAgent() {
  // Null for an agent that is not enabled.
  if (service_) service_->Unregister(*this);
}

void NavMeshAgent::OnEnable() { WorldOf(*this).Service<NavigationService>().Register(*this); }

void NavMeshAgent::OnDisable() {
  if (service_) service_->Unregister(*this);
}

bool NavMeshAgent::SetDestination(Vec3 target) {
  if (!IsFinite(target)) {
    Log::Warning(kLogSource, "agent \"{}\" was sent to a point that is not finite", gameObject().name());
    return false;
  }
  // Passing this check also guarantees that service_ and its mesh exist for the call to Plan.
  if (!isOnNavMesh()) {
    Log::Warning(kLogSource, "agent \"{}\" cannot take a destination while it is not on a navigation mesh",
                 gameObject().name());
    return false;
  }
  return motion_->Plan(*service_->bakedMesh(), target, service_->scratch());
}

// Without a path this is the object's position, which includes baseOffset; with one it is a point
// on the mesh.
Vec3 NavMeshAgent::destination() const { return motion_->hasPath() ? motion_->destination() : transform().position(); }

bool NavMeshAgent::hasPath() const { return motion_->hasPath(); }

NavMeshPathStatus NavMeshAgent::pathStatus() const { return motion_->status(); }

float NavMeshAgent::remainingDistance() const { return motion_->remainingDistance(); }

Vec3 NavMeshAgent::velocity() const { return motion_->velocity(); }

Vec3 NavMeshAgent::desiredVelocity() const { return motion_->desiredVelocity(); }

void NavMeshAgent::ResetPath() { motion_->ClearPath(); }

bool NavMeshAgent::Warp(Vec3 position) {
  if (!IsFinite(position)) return false;
  // With baseOffset 1, a mesh point at height 2 puts the object at height 3.
  const Vec3 lift{0.0f, baseOffset, 0.0f};
  if (service_ && isActiveAndEnabled()) {
    const BakedNavMesh* mesh = service_->bakedMesh();
    Vec3 nearest;
    // Searched before Place, which takes the agent off the mesh before its own search; a miss here
    // leaves agent and object untouched.
    if (!mesh || mesh->FindNearest(position, AgentSnapExtents(mesh->settings()), AreaFilter(-1), nearest) == 0)
      return false;
    motion_->Place(*mesh, position, service_->scratch());  // drops the path
    transform().set_position(motion_->position() + lift);
    // Read back from the transform, so that a later difference means something else moved the
    // object.
    motion_->writtenPosition = transform().position();
    return true;
  }
  // Off duty: only the object moves, onto the mesh when one is near.
  const NavigationService* navigation = WorldOf(*this).FindService<NavigationService>();
  if (const BakedNavMesh* mesh = navigation ? navigation->bakedMesh() : nullptr) {
    Vec3 nearest;
    if (mesh->FindNearest(position, AgentSnapExtents(mesh->settings()), AreaFilter(-1), nearest) != 0) {
      transform().set_position(nearest + lift);
      return true;
    }
  }
  // No mesh near: the object goes exactly where asked, without baseOffset, and the result is still
  // false.
  transform().set_position(position);
  return false;
}

bool NavMeshAgent::isOnNavMesh() const {
  // service_ is tested first because the later terms use it.
  return service_ && isActiveAndEnabled() && service_->hasNavMesh() && motion_->placed();
}

}  // namespace lb
