#pragma once

// Internal to the navigation module: an agent's place on the mesh and its walk along a path.

#include <DetourPathCorridor.h>

#include "platform/math/Quat.h"
#include "platform/math/Vec3.h"
#include "platform/navigation/NavMeshPath.h"
#include "platform/navigation/NavQueryScratch.h"

namespace lb {

class NavMeshAgent;

class NavAgentMotion {
 public:
  NavAgentMotion();
  NavAgentMotion(const NavAgentMotion&) = delete;
  NavAgentMotion& operator=(const NavAgentMotion&) = delete;

  bool placed() const { return placed_; }
  bool hasPath() const { return hasPath_; }
  NavMeshPathStatus status() const { return hasPath_ ? status_ : NavMeshPathStatus::PathInvalid; }
  Vec3 position() const { return FromDetour(corridor_.getPos()); }
  Vec3 destination() const { return destination_; }
  Vec3 requestedDestination() const { return requested_; }
  Vec3 velocity() const { return velocity_; }
  Vec3 desiredVelocity() const { return desiredVelocity_; }
  float remainingDistance() const { return hasPath_ ? remaining_ : 0.0f; }

  // Puts the agent on the mesh point nearest to position, standing, without a path.
  bool Place(const BakedNavMesh& mesh, Vec3 position, NavQueryScratch& scratch);
  // Off every mesh: no position, no path, no motion.
  void Unplace();
  // A path from where the agent stands; false leaves the current path as it was.
  bool Plan(const BakedNavMesh& mesh, Vec3 target, NavQueryScratch& scratch);
  void ClearPath();

  // One frame of walking: steer at the next corner, accelerate, move along the surface.
  void Walk(const BakedNavMesh& mesh, const NavMeshAgent& tuning, float deltaTime, NavQueryScratch& scratch);
  // A shove along the surface, for keeping agents apart.
  void Shove(const BakedNavMesh& mesh, Vec3 offset, NavQueryScratch& scratch);
  // Refreshes the remaining distance from the current position.
  void Measure(const BakedNavMesh& mesh, NavQueryScratch& scratch);

  // Where the agent last put its object, to notice others moving it.
  Vec3 writtenPosition;
  // The facing last turned towards and the heading it was made from: most frames keep the heading.
  Vec3 facedHeading;
  Quat facing;
  bool faced = false;

 private:
  // Corners from the current position into scratch; the count. Keeps the head of the list.
  int FindCorners(const BakedNavMesh& mesh, NavQueryScratch& scratch);
  float PathLength(int cornerCount, const NavQueryScratch& scratch) const;

  dtPathCorridor corridor_;
  bool placed_ = false;
  bool hasPath_ = false;
  NavMeshPathStatus status_ = NavMeshPathStatus::PathInvalid;
  Vec3 destination_;  // on the mesh
  Vec3 requested_;    // as asked, for planning again on a new mesh
  Vec3 velocity_;
  Vec3 desiredVelocity_;
  float remaining_ = 0.0f;
  // remaining_ and the corners below were measured on the corridor as it is: the next walk steers
  // by them without looking again, as nothing that changes the corridor has run since.
  bool measured_ = false;
  int cornerCount_ = 0;
  Vec3 firstCorner_;
  unsigned char firstCornerFlags_ = 0;
};

// Half size of the box searched for the mesh point nearest to an agent or its destination.
Vec3 AgentSnapExtents(const NavMeshBuildSettings& settings);

}  // namespace lb
