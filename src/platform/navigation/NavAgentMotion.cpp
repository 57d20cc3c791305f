/*
 * Holds an agent to the mesh surface and walks it along a path. Place sets it on a polygon, Plan
 * fills a Detour corridor with the polygons to a goal, and Walk steers at the corridor's first
 * corner, changes velocity within the acceleration limit and moves the corridor's start. That
 * start is the agent's position, so there is no second copy to keep in step. Walk and Shove clear
 * measured_ after moving it, and Measure or the next Walk then finds the corners again. Until
 * Place succeeds, Plan fails and Walk and Shove do nothing.
 */
#include "platform/navigation/NavAgentMotion.h"

#include <algorithm>
#include <cmath>

#include "platform/navigation/NavMeshAgent.h"

namespace lb {

namespace {
// A braking agent aims this far inside its stopping distance, so that it stops at or under it.
constexpr float kStopMargin = 0.01f;  // m
}  // namespace

Vec3 AgentSnapExtents(const NavMeshBuildSettings& settings) {
  // A radius of 0.5 m searches 1.5 m to each side.
  const float across = 2.0f * settings.agentRadius + 0.5f;
  return {across, settings.agentHeight, across};
}

// The corridor's polygon buffer is allocated here, before any reset or setCorridor writes to it.
NavAgentMotion::NavAgentMotion() { corridor_.init(BakedNavMesh::kMaxPathPolys); }

bool NavAgentMotion::Place(const BakedNavMesh& mesh, Vec3 position, NavQueryScratch& scratch) {
  // Runs before the search, so a failed Place leaves the agent off the mesh, not at its old spot.
  Unplace();
  Vec3 nearest;
  const dtPolyRef ref = mesh.FindNearest(position, AgentSnapExtents(mesh.settings()), scratch.allAreas, nearest);
  if (ref == 0) return false;
  float p[3];
  ToDetour(nearest, p);
  corridor_.reset(ref, p);
  placed_ = true;
  measured_ = false;
  return true;
}

void NavAgentMotion::Unplace() {
  // Must come before placed_ is cleared, as ClearPath resets the corridor only for a placed agent.
  ClearPath();
  placed_ = false;
  velocity_ = desiredVelocity_ = Vec3::zero;
}

// Both failing searches return before any member is written, which is what keeps the old path
// intact.
bool NavAgentMotion::Plan(const BakedNavMesh& mesh, Vec3 target, NavQueryScratch& scratch) {
  if (!placed_) return false;
  Vec3 goal;
  const dtPolyRef goalRef = mesh.FindNearest(target, AgentSnapExtents(mesh.settings()), scratch.allAreas, goal);
  if (goalRef == 0) return false;
  int count = 0;
  Vec3 reached;
  const NavMeshPathStatus status = mesh.FindPath(corridor_.getFirstPoly(), position(), goalRef, goal, scratch.allAreas,
                                                 scratch.path, count, reached);
  if (status == NavMeshPathStatus::PathInvalid) return false;
  float end[3];
  ToDetour(reached, end);
  corridor_.setCorridor(end, scratch.path, count);
  measured_ = false;
  hasPath_ = true;
  status_ = status;
  // For a partial path this is still the goal asked for, while the corridor ends at reached.
  destination_ = goal;
  requested_ = target;
  Measure(mesh, scratch);
  return true;
}

void NavAgentMotion::ClearPath() {
  // Shrinks the corridor to the polygon underfoot. Velocity is kept, so Walk brakes the agent to a
  // halt.
  if (placed_) corridor_.reset(corridor_.getFirstPoly(), corridor_.getPos());
  hasPath_ = false;
  status_ = NavMeshPathStatus::PathInvalid;
  remaining_ = 0.0f;
  measured_ = false;
}

int NavAgentMotion::FindCorners(const BakedNavMesh& mesh, NavQueryScratch& scratch) {
  cornerCount_ = corridor_.findCorners(scratch.corners, scratch.cornerFlags, scratch.cornerPolys,
                                       NavQueryScratch::kMaxCorners, &mesh.query(), &scratch.allAreas);
  // The head is copied out because scratch may be refilled before Walk steers by it.
  firstCorner_ = cornerCount_ > 0 ? FromDetour(scratch.corners) : Vec3::zero;
  firstCornerFlags_ = cornerCount_ > 0 ? scratch.cornerFlags[0] : 0;
  return cornerCount_;
}

float NavAgentMotion::PathLength(int cornerCount, const NavQueryScratch& scratch) const {
  // Also keeps the flag lookup below from indexing at -1.
  if (cornerCount == 0) return 0.0f;
  Vec3 from = position();
  float length = 0.0f;
  for (int i = 0; i < cornerCount; ++i) {
    const Vec3 corner = FromDetour(&scratch.corners[i * 3]);
    length += Vec3::Distance(from, corner);
    from = corner;
  }
  // A path with more turns than the buffer holds: the rest counts as a straight line.
  if (!(scratch.cornerFlags[cornerCount - 1] & DT_STRAIGHTPATH_END))
    length += Vec3::Distance(from, FromDetour(corridor_.getTarget()));
  return length;
}

void NavAgentMotion::Measure(const BakedNavMesh& mesh, NavQueryScratch& scratch) {
  if (measured_) return;
  if (hasPath_ && placed_) {
    remaining_ = PathLength(FindCorners(mesh, scratch), scratch);
  } else {
    remaining_ = 0.0f;
    cornerCount_ = 0;
  }
  measured_ = true;
}

void NavAgentMotion::Walk(const BakedNavMesh& mesh, const NavMeshAgent& tuning, float deltaTime,
                          NavQueryScratch& scratch) {
  if (!placed_) return;
  const Vec3 from = position();
  const float acceleration = std::max(0.0f, tuning.acceleration);
  int corners = 0;
  Vec3 desired = Vec3::zero;
  if (hasPath_) {
    if (!measured_) {
      remaining_ = PathLength(FindCorners(mesh, scratch), scratch);
      measured_ = true;
    }
    corners = cornerCount_;
    if (!tuning.isStopped && corners > 0 && remaining_ > tuning.stoppingDistance) {
      float speed = std::max(0.0f, tuning.speed);
      if (tuning.autoBraking) {
        // The fastest speed from which the agent can still stop by its stopping distance.
        const float stopAt = std::max(0.0f, tuning.stoppingDistance - kStopMargin);
        // From v² = 2ad: at 8 m/s² with 0.25 m left to stopAt, the limit is 2 m/s.
        speed = std::min(speed, std::sqrt(2.0f * acceleration * std::max(0.0f, remaining_ - stopAt)));
      }
      desired = (firstCorner_ - from).normalized() * speed;
    }
  }
  desiredVelocity_ = desired;
  if (hasPath_ && corners == 0) {
    velocity_ = Vec3::zero;  // standing on the end of the path
    return;
  }
  // A stopped agent, or one without a path, has a desired velocity of zero and so brakes here.
  velocity_ = Vec3::MoveTowards(velocity_, desired, acceleration * deltaTime);
  if (deltaTime <= 0.0f || velocity_ == Vec3::zero) return;

  Vec3 to = from + velocity_ * deltaTime;
  bool reachesEnd = false;
  if (corners == 1 && (firstCornerFlags_ & DT_STRAIGHTPATH_END)) {
    // Never past the end of the path: stop on it.
    const Vec3 end = firstCorner_;
    // At 3.5 m/s a 0.02 s frame covers 0.07 m; with 0.05 m left, the step is cut to the end.
    if ((velocity_ * deltaTime).magnitude() >= Vec3::Distance(from, end)) {
      to = end;
      reachesEnd = true;
    }
  }
  float p[3];
  ToDetour(to, p);
  // Detour keeps the move on the surface, so the new position can differ from the point asked for.
  corridor_.movePosition(p, &mesh.query(), &scratch.allAreas);
  measured_ = false;
  if (reachesEnd) velocity_ = Vec3::zero;
}

// Leaves velocity and the path's target alone; only the position and the distance measured from it
// change.
void NavAgentMotion::Shove(const BakedNavMesh& mesh, Vec3 offset, NavQueryScratch& scratch) {
  if (!placed_) return;
  float p[3];
  ToDetour(position() + offset, p);
  corridor_.movePosition(p, &mesh.query(), &scratch.allAreas);
  measured_ = false;
}

}  // namespace lb
