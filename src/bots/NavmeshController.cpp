/*
 * Steers the navigation agent and announces how walks end. Move sets one destination and the
 * movement flag, which Update watches until arrival. MovePath instead runs a routine that gives
 * the agent one point after another while movement stays false. Stop and the arrival test
 * therefore concern single targets only.
 */
#include "bots/NavmeshController.h"

#include "platform/debugdraw/Debug.h"
#include "platform/log/Log.h"
#include "platform/navigation/NavMeshPath.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace lb::game {

namespace {
constexpr float kTargetMarkRadius = 0.1f;
}

void NavmeshController::Awake() {
  agent = GetComponent<lb::NavMeshAgent>();
  animator = GetComponentInChildren<lb::Animator>(true);
  if (!agent) lb::Log::Error(*this, "no NavMeshAgent on the bot; it cannot walk");
  if (!animator) lb::Log::Warning(*this, "no Animator on the bot or below it; its walk is not animated");
}

bool NavmeshController::Active() const {
  const lb::NavMeshAgent* walker = agent.get();
  return walker && walker->isActiveAndEnabled();
}

bool NavmeshController::OnNavMesh() const {
  const lb::NavMeshAgent* walker = agent.get();
  return walker && walker->isOnNavMesh();
}

void NavmeshController::Move(lb::Vec3 position) {
  // A caller may repeat its target every frame without setting the agent's destination again; once
  // movement is false, the same target starts a new walk.
  if (movement && position == targetPosition) return;
  if (lb::NavMeshAgent* walker = agent.get()) walker->SetDestination(position);
  targetPosition = position;
  movement = true;
}

void NavmeshController::MovePath(std::span<const lb::Vec3> points) {
  if (points.empty()) return;
  if (points.size() == 1) {
    Move(points[0]);
    return;
  }
  // Copied first: a handler of the cancellation below may change what the span views.
  std::vector<lb::Vec3> walk(points.begin(), points.end());
  Stop();
  // Two routines would overwrite each other's destinations. The replaced walk ends without raising
  // OnReachTarget.
  if (pathRoutine) lb::StopRoutine(lb::WorldOf(*this), pathRoutine);
  pathRoutine = lb::StartRoutine(*this, MovePathRoutine(std::move(walk)));
}

// Takes the points by value, because the routine outlives the call that starts it and must own
// them between waits.
lb::Routine NavmeshController::MovePathRoutine(std::vector<lb::Vec3> points) {
  for (const lb::Vec3& point : points) {
    // Straight to the agent: `movement` stays false, so the arrival test keeps quiet meanwhile.
    if (lb::NavMeshAgent* walker = agent.get()) walker->SetDestination(point);
    // With a stopping distance of 0.5, a point counts as reached at 0.4 remaining. A lost agent
    // also ends the wait, so the walk still finishes and reports.
    co_await lb::WaitUntil([this] {
      const lb::NavMeshAgent* walker = agent.get();
      return !walker || walker->remainingDistance() <= walker->stoppingDistance;
    });
  }
  OnReachTarget.Raise();
}

void NavmeshController::Stop() {
  if (!movement) return;
  if (lb::NavMeshAgent* walker = agent.get()) walker->ResetPath();
  // Cleared before the notification, so a handler may start a new movement or call Stop again
  // without a second cancellation.
  movement = false;
  OnMovementCancelled.Raise();
}

void NavmeshController::Teleport(lb::Vec3 position) {
  Stop();
  // Raised before the warp, so a state waiting for arrival finishes while the bot is still at its
  // old place.
  OnReachTarget.Raise();
  // A handler may have switched the agent off; its warp then moves the object alone.
  if (lb::NavMeshAgent* walker = agent.get())
    walker->Warp(position);
  else
    transform().set_position(position);
}

void NavmeshController::Deactivate() {
  // Stopped while the agent is still on, so the path is dropped and the cancellation announced
  // before it goes off.
  Stop();
  TurnOffNavmesh();
}

void NavmeshController::TurnOnNavmesh() {
  if (lb::NavMeshAgent* walker = agent.get()) walker->set_enabled(true);
}

void NavmeshController::TurnOffNavmesh() {
  if (lb::NavMeshAgent* walker = agent.get()) walker->set_enabled(false);
}

void NavmeshController::StartLook() {
  if (lb::NavMeshAgent* walker = agent.get()) walker->updateRotation = true;
}

void NavmeshController::StopLook() {
  if (lb::NavMeshAgent* walker = agent.get()) walker->updateRotation = false;
}

bool NavmeshController::IsReachTheTarget() const {
  const lb::NavMeshAgent* walker = agent.get();
  if (!walker || !walker->hasPath()) return false;
  // A partial path can end short of the target, so reaching its end does not count as arrival.
  return walker->remainingDistance() <= walker->stoppingDistance &&
         walker->pathStatus() == lb::NavMeshPathStatus::PathComplete;
}

void NavmeshController::Update() {
  if (movement && IsReachTheTarget()) {
    // Cleared first, so a handler may start the next movement.
    movement = false;
    OnReachTarget.Raise();
  }
  const lb::NavMeshAgent* walker = agent.get();
  if (lb::Animator* animation = animator.get())
    animation->SetFloat(hash_Velocity, walker ? walker->velocity().magnitude() : 0.0f);
}

void NavmeshController::OnDrawDebug() {
  const lb::NavMeshAgent* walker = agent.get();
  // Path walks draw nothing, since they leave movement false.
  if (!movement || !walker) return;
  const lb::Vec3 destination = walker->destination();
  lb::Debug::DrawLine(lb::WorldOf(*this), transform().position(), destination, lb::Rgba::red);
  lb::Debug::DrawSphere(lb::WorldOf(*this), destination, kTargetMarkRadius, lb::Rgba::red);
}

}  // namespace lb::game
