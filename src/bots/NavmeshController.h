#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "bots/Notification.h"
#include "platform/animation/Animator.h"
#include "platform/debugdraw/DebugDraw.h"
#include "platform/math/Vec3.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/routine/Routine.h"
#include "platform/routine/RoutineService.h"
#include "platform/scene/Ref.h"
#include "player/Controller.h"

namespace lb::game {

// A bot's legs: walks the character over the navigation mesh by steering the agent on its
// object, and tells whoever waits when a walk has ended. Every frame it also hands the agent's
// speed to the character's animator ("Velocity"). Needs a NavMeshAgent on its object and an
// Animator on it or below it.
class NavmeshController : public Controller, public lb::DebugDrawHandler {
 public:
  static constexpr std::string_view TypeName() { return "NavmeshController"; }
  std::string_view typeName() const override { return TypeName(); }

  // A movement ended at its target, a path walk ended after its last point, or a teleport.
  Notification OnReachTarget;
  // Stop cancelled a single-target movement.
  Notification OnMovementCancelled;

  // The agent is active and enabled.
  bool Active() const;
  bool IsGrounded() const { return true; }  // the agent keeps the character on the mesh
  // The agent is enabled and placed on the mesh (one pushed far off it is not).
  bool OnNavMesh() const;
  // A single-target movement is being watched for arrival.
  bool IsMoving() const { return movement; }
  lb::NavMeshAgent* Agent() const { return agent.get(); }

  // Heads for position; during a movement it re-targets the agent. The same target again while
  // moving changes nothing.
  void Move(lb::Vec3 position);
  // Empty: nothing; one point: Move; more: cancels any movement and walks the points in order,
  // replacing an earlier walk. One OnReachTarget after the last point.
  void MovePath(std::span<const lb::Vec3> points);
  // Cancels a single-target movement (the agent halts); does not end a path walk.
  void Stop();
  // Stop, OnReachTarget, then the warp, which also works when a handler switched the agent off.
  void Teleport(lb::Vec3 position) override;
  void Activate() override { TurnOnNavmesh(); }
  void Deactivate() override;
  void TurnOnNavmesh();
  void TurnOffNavmesh();
  // Whether the agent turns the character towards where it walks (it does by default).
  void StartLook();
  void StopLook();

  void Awake() override;
  void Update() override;
  void OnDrawDebug() override;

 private:
  // Arrived: a complete path whose remaining distance is within the stopping distance.
  bool IsReachTheTarget() const;
  lb::Routine MovePathRoutine(std::vector<lb::Vec3> points);

  lb::Ref<lb::Animator> animator;
  lb::Ref<lb::NavMeshAgent> agent;
  bool movement = false;
  lb::Vec3 targetPosition{};  // target of the movement in progress
  lb::RoutineHandle pathRoutine;
  int hash_Velocity = lb::Animator::StringToHash("Velocity");
};

}  // namespace lb::game
