/*
 * Drives the player's body through gates that two update loops share. Update refreshes isGrounded
 * and, while a direction is given, movementActivate; FixedUpdate reads both, along with active and
 * the stored direction, before it touches the velocity. Activate, Deactivate and Teleport switch
 * the active gate, while MoveTo and RotateTo tween the transform without consulting any gate.
 */
#include "player/BodyController.h"

#include <string>

#include "platform/debugdraw/Debug.h"
#include "platform/lifecycle/World.h"
#include "platform/log/Log.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Physics.h"
#include "platform/scene/GameObject.h"
#include "platform/tween/TweenService.h"
#include "player/BodyBackpack.h"
#include "player/KelRigidbodyExt.h"
#include "race/ColorRegistryContainer.h"
#include "race/StateContainer.h"

namespace lb::game {

namespace {
constexpr float kProbeDistance = 2.0f;      // how far ahead the ground must allow moving
constexpr float kGroundReach = 0.1f;        // below the collider's bounds that still counts as standing
constexpr float kGroundRadiusShare = 0.6f;  // of the capsule's radius, so edges do not count
constexpr double kTweenSeconds = 1.0;
constexpr int kDanceHash = lb::Animator::StringToHash("Dance");
}  // namespace

void BodyController::Awake() {
  body = GetComponent<lb::Rigidbody>();
  backpack = GetComponent<BodyBackpack>();
  capsuleCollider = GetComponent<lb::CapsuleCollider>();
  animator = GetComponentInChildren<lb::Animator>();
  groundLayer.value = lb::LayerMask::GetMask({"Ground"});

  if (!body) lb::Log::Error(*this, "no Rigidbody on the object; it cannot move");
  if (!capsuleCollider) lb::Log::Error(*this, "no CapsuleCollider on the object; it can never stand on ground");
  if (!animator) lb::Log::Error(*this, "no Animator on the object or below it");
  if (!backpack) lb::Log::Error(*this, "no BodyBackpack on the object");
}

void BodyController::Activate() {
  // A take-over glide or turn still running would keep moving the body it hands back.
  lb::Tweens(lb::WorldOf(*this)).Kill(transform());
  active = true;
  transform().set_rotation(lb::Quat::identity);
}

void BodyController::Deactivate() { active = false; }

// Activate runs last, so it also kills a running glide, resets the rotation to identity and leaves
// the body active even if it was inactive before the call.
void BodyController::Teleport(lb::Vec3 position) {
  Deactivate();
  transform().set_position(position);
  if (body) KelRigidbodyExt::ResetVelocity(*body);
  Activate();
}

void BodyController::MoveTo(lb::Vec3 position) {
  lb::Tweens(lb::WorldOf(*this)).Move(transform(), position, kTweenSeconds);
}

void BodyController::RotateTo(lb::Quat rotation) {
  // Leftover spin would otherwise keep turning the body while the tween sets its rotation.
  if (body) body->set_angularVelocity(lb::Vec3::zero);
  lb::Tweens(lb::WorldOf(*this)).Rotate(transform(), rotation, kTweenSeconds);
}

void BodyController::Dance() {
  if (animator) animator->SetBool(kDanceHash, true);
}

// The collider check here also covers TestGround and ProbeAhead, which use it unchecked. Without a
// collider isGrounded stays false, so FixedUpdate never drives the body.
void BodyController::Update() {
  if (!capsuleCollider) return;
  TestGround();
  if (animator && body) animator->SetFloat(hash_Velocity, body->velocity().magnitude());
  if (direction == lb::Vec3::zero) return;  // releasing keeps the last probe's verdict
  ProbeAhead();
}

void BodyController::TestGround() {
  const lb::Bounds bounds = capsuleCollider->bounds();
  // With the bounds centred at y = 1, extents.y of 1 and a radius of 0.5, the test runs from y = 1
  // down to y = -0.1 with radius 0.3.
  const lb::Vec3 bottom = bounds.center + lb::Vec3::down * (bounds.extents.y + kGroundReach);
  isGrounded = lb::Physics::CheckCapsule(bounds.center, bottom, kGroundRadiusShare * capsuleCollider->radius(),
                                         groundLayer.value);
}

lb::Vec3 BodyController::ProbeOrigin() const {
  // Normalizing keeps the probe two units ahead however small the direction is; the extra unit up
  // starts the ray above the ground. From the origin, direction (0, 0, 0.5) gives (0, 1, 2).
  return transform().position() + direction.normalized() * kProbeDistance + lb::Vec3::up;
}

void BodyController::ProbeAhead() {
  // Cleared first so that a miss cannot leave the previous surface behind. The ray's range is
  // infinite, so ground far below still counts as a hit.
  hitInfo = lb::RaycastHit{};
  const bool hit = lb::Physics::Raycast(ProbeOrigin(), lb::Vec3::down * capsuleCollider->height(), hitInfo,
                                        lb::Mathf::Infinity, groundLayer.value);
  const lb::Transform* surface = hit ? hitInfo.transform() : nullptr;
  if (!surface) {
    movementActivate = false;
    return;
  }
  // Without the per-level registries nothing forbids the surface.
  ColorRegistryContainer* colours = ColorRegistryContainer::Instance();
  StateContainer* states = StateContainer::Instance();
  const lb::GameObject& ground = surface->gameObject();
  movementActivate = (!colours || colours->IsMatch(gameObject(), ground)) && !(states && states->IsLocked(ground));
}

void BodyController::FixedUpdate() {
  // With any gate shut the velocity is left as it is, neither driven nor braked.
  if (!isGrounded || !active || !movementActivate || !body) return;
  const float step = lb::WorldOf(*this).time().deltaTime();
  if (direction == lb::Vec3::zero) {
    // The step serves as the lerp fraction: at 0.02 s each step sheds 2% of the velocity, so the
    // body glides to rest while its spin stops at once.
    body->set_velocity(lb::Vec3::Lerp(body->velocity(), lb::Vec3::zero, step));
    body->set_angularVelocity(lb::Vec3::zero);
    return;
  }
  // Mass and step length are both factors, so changing either changes the pace. Direction of
  // length 1, mass 50, step 0.02 and speed 3 give a velocity of 3.
  movement = direction * body->mass() * step * speed;
  body->set_velocity(movement);
  const lb::Quat facing = lb::Quat::LookRotation(direction, lb::Vec3::up);
  // At rotationSpeed 15 and a 0.02 s step the fraction is 0.3: a 90 degree turn has 63 degrees
  // left after one step.
  transform().set_rotation(lb::Quat::Slerp(body->rotation(), facing, rotationSpeed * step));
}

void BodyController::OnDrawDebug() {
  const lb::Vec3 position = transform().position();
  lb::Debug::DrawRay(lb::WorldOf(*this), position, direction, lb::Rgba::red);
  if (body) lb::Debug::DrawRay(lb::WorldOf(*this), position, body->velocity().normalized(), lb::Rgba::green);
  if (capsuleCollider)
    lb::Debug::DrawRay(lb::WorldOf(*this), ProbeOrigin(), lb::Vec3::down * capsuleCollider->height(), lb::Rgba::green);
}

}  // namespace lb::game
