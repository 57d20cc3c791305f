#pragma once

#include <memory>
#include <string_view>

#include "platform/math/Vec3.h"
#include "platform/navigation/NavMeshPath.h"
#include "platform/scene/Component.h"

namespace lb {

class NavAgentMotion;
class NavigationService;

// Walks its object over the navigation mesh: paths are found at once when a destination is
// set, then every frame (after the every-frame handlers) the agent accelerates along the path's
// corners, brakes towards its end and turns to face where it goes. A disabled agent neither
// moves nor keeps others away, and forgets its path.
class NavMeshAgent final : public Component {
 public:
  NavMeshAgent();
  ~NavMeshAgent() override;
  std::string_view typeName() const override { return "NavMeshAgent"; }

  float speed = 3.5f;             // m/s; top speed [>= 0]
  float angularSpeed = 120.0f;    // degrees/s; turn rate while updateRotation [>= 0]
  float acceleration = 8.0f;      // m/s²; for speeding up and for braking [>= 0]
  float stoppingDistance = 0.0f;  // m; the agent stops once this close to the end of its path
  float radius = 0.5f;            // m; agents keep this far apart
  float height = 2.0f;            // m
  float baseOffset = 0.0f;        // m; the object stands this high above the mesh
  bool autoBraking = true;        // slow down so as to stop at the end, instead of halting there
  bool updateRotation = true;     // turn the object to face its direction of travel
  bool isStopped = false;         // hold still (braking) while keeping the path

  // Finds a path to the mesh point nearest target. A target that cannot be reached gives a
  // partial path to the reachable point nearest to it. False, with the old path kept, when
  // the agent is not on a mesh or no mesh lies near target.
  bool SetDestination(Vec3 target);
  // The mesh point the current path heads for; the agent's position without a path.
  Vec3 destination() const;
  bool hasPath() const;
  // Paths are found inside SetDestination, so none is ever waiting.
  bool pathPending() const { return false; }
  // PathInvalid without a path.
  NavMeshPathStatus pathStatus() const;
  // Along the path's corners from the agent to the end of its path; 0 without a path.
  float remainingDistance() const;
  Vec3 velocity() const;         // m/s
  Vec3 desiredVelocity() const;  // m/s; where the agent wants to go, before acceleration limits
  void ResetPath();
  // Moves the agent and its object to the mesh point nearest position and drops the path.
  // A disabled agent moves only its object (onto the mesh when one is near). False when no
  // mesh lies near position; an enabled agent then stays where it is.
  bool Warp(Vec3 position);
  // Enabled, active and standing on the current mesh.
  bool isOnNavMesh() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class NavigationService;

  std::unique_ptr<NavAgentMotion> motion_;
  NavigationService* service_ = nullptr;  // set while enabled; the world's service outlives agents
};

}  // namespace lb
