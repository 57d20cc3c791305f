#pragma once

#include <string_view>

#include "platform/animation/Animator.h"
#include "platform/debugdraw/DebugDraw.h"
#include "platform/math/Quat.h"
#include "platform/math/Vec3.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/scene/Ref.h"
#include "platform/scenes/LayerMask.h"
#include "player/Controller.h"
#include "race/FinishPose.h"

namespace lb {
class CapsuleCollider;
class Rigidbody;
}  // namespace lb

namespace lb::game {

class BodyBackpack;

// The player's physical body. Input writes a direction every frame; each physics step drives the
// body along it, but only while it stands on ground and the ground two units ahead is there, of
// its own colour and not locked, so the joystick never walks it off its lane or onto a closed
// bridge. Needs a Rigidbody, a CapsuleCollider and a BodyBackpack on its object and an Animator
// on it or below it.
class BodyController : public Controller, public IFinishPose, public lb::DebugDrawHandler {
 public:
  static constexpr std::string_view TypeName() { return "BodyController"; }
  std::string_view typeName() const override { return TypeName(); }

  // Result of the last ground test.
  bool IsGrounded() const { return isGrounded; }
  bool Active() const { return active; }
  BodyBackpack* Backpack() const { return backpack.get(); }

  // Only stores the direction; the physics step acts on it.
  void Move(lb::Vec3 dir) { direction = dir; }
  // Obeys the direction again, facing the world's forward axis; stops the MoveTo and RotateTo tweens.
  void Activate() override;
  void Deactivate() override;
  void Teleport(lb::Vec3 position) override;
  // Tweens the world position there over 1 s of game time; leaves `active` alone.
  void MoveTo(lb::Vec3 position);
  // Stops spinning, then tweens the world rotation there over 1 s of game time.
  void RotateTo(lb::Quat rotation) override;
  // Starts the finish dance; nothing stops it.
  void Dance() override;

  void Awake() override;
  void Update() override;
  void FixedUpdate() override;
  // Red: the direction given; green: the heading of the velocity and the probe of the ground ahead.
  void OnDrawDebug() override;

  // Level data.
  float speed = 3.0f;           // velocity per unit of direction, per kg of mass and second of step
  float rotationSpeed = 15.0f;  // fraction of the remaining turn per second of step

 private:
  void TestGround();
  void ProbeAhead();
  lb::Vec3 ProbeOrigin() const;

  bool isGrounded = false;
  lb::Ref<lb::Rigidbody> body;
  lb::Ref<lb::CapsuleCollider> capsuleCollider;
  lb::Vec3 direction{};  // as last given to Move
  lb::Vec3 movement{};   // velocity given in the last moving step
  lb::Ref<lb::Animator> animator;
  lb::RaycastHit hitInfo;  // last probe of the ground ahead
  bool active = true;
  lb::Ref<BodyBackpack> backpack;
  lb::LayerMask groundLayer;
  int hash_Velocity = lb::Animator::StringToHash("Velocity");
  bool movementActivate = true;  // whether the ground ahead allowed moving at the last probe
};

}  // namespace lb::game
