/*
 * Keeps a rigid body's settings and motion and carries them into the physics scene. While record_
 * is set the body is in the simulation: setters store their field and then update the scene or the
 * Bullet body, and velocity and pose are read back from there. Without a record the stored fields
 * and the transform answer instead, and forces are dropped. Impulses and velocity changes gather
 * in the record as pending amounts, so velocity() does not show them at once. Resolving pending
 * scene work may clear record_, which is why some methods test it twice.
 */
#include "platform/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

#include "platform/lifecycle/World.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsScene.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/GameObject.h"

namespace lb {
namespace {

using detail::FromBt;
using detail::ToBt;

constexpr float kMinimumMass = 1e-7f;

bool IsFinite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

Rigidbody::~Rigidbody() {
  if (record_ && scene_) scene_->RemoveBody(*this);
}

void Rigidbody::OnEnable() {
  // Must come before AddBody, because level data writes the fields without passing through the
  // setters.
  CorrectFields();
  WorldOf(*this).Service<PhysicsWorld>().scene().AddBody(*this);
}

void Rigidbody::CorrectFields() {
  // The negated >= also catches NaN, for which the comparison is false; infinity needs the second
  // test. A mass of 0 becomes 1e-7, so the divisions by mass_ in the force methods stay defined.
  if (!(mass_ >= kMinimumMass) || !std::isfinite(mass_)) {
    Log::Error("mass of Rigidbody on \"{}\" is {}; it must be positive, so {} is used", gameObject().name(), mass_,
               kMinimumMass);
    mass_ = kMinimumMass;
  }
  auto drag = [&](float& value, const char* field) {
    if (value >= 0.0f && std::isfinite(value)) return;
    Log::Error(*this, "{} is {}; it must be at least 0, so 0 is used", field, value);
    value = 0.0f;
  };
  drag(drag_, "drag");
  drag(angularDrag_, "angularDrag");
  // Drops bits that name no axis: FreezeAll is 126, so a stored 127 becomes 126.
  constraints_ = constraints_ & RigidbodyConstraints::FreezeAll;
}

void Rigidbody::PrepareRecord() {
  // A registered body or one that already holds a spare needs no other, so repeated calls do not
  // allocate again.
  if (!record_ && !spare_) spare_ = detail::SpareRecord<detail::BodyRecord>(new detail::BodyRecord());
}

void Rigidbody::OnDisable() {
  if (scene_) scene_->RemoveBody(*this);
}

// --- settings ----------------------------------------------------------------------------------

void Rigidbody::set_mass(float value) {
  mass_ = value;
  CorrectFields();
  if (record_) scene_->ApplyBodySettings(*record_);
}

void Rigidbody::set_drag(float value) {
  drag_ = value;
  CorrectFields();
  if (record_) scene_->ApplyDamping(*record_);
}

void Rigidbody::set_angularDrag(float value) {
  angularDrag_ = value;
  CorrectFields();
  if (record_) scene_->ApplyDamping(*record_);
}

void Rigidbody::set_useGravity(bool value) {
  useGravity_ = value;
  if (record_) scene_->ApplyBodySettings(*record_);
}

void Rigidbody::set_isKinematic(bool value) {
  // An unchanged value stops here and spares the scene a refresh of the body's pairs.
  if (isKinematic_ == value) return;
  isKinematic_ = value;
  if (record_) scene_->RefreshPairs(*record_);
}

void Rigidbody::set_constraints(RigidbodyConstraints value) {
  constraints_ = value;
  if (!record_) return;
  // Settings go first, so that the factors read below belong to the new constraints. Multiplying
  // by them removes motion the body already had on a frozen axis: velocity (3, 5, 0) with factor
  // (1, 0, 1) becomes (3, 0, 0).
  scene_->ApplyBodySettings(*record_);
  btRigidBody& body = *record_->body;
  body.setLinearVelocity(body.getLinearVelocity() * body.getLinearFactor());
  body.setAngularVelocity(body.getAngularVelocity() * body.getAngularFactor());
}

// --- motion ------------------------------------------------------------------------------------

Vec3 Rigidbody::velocity() const { return record_ ? FromBt(record_->body->getLinearVelocity()) : velocity_; }

void Rigidbody::set_velocity(Vec3 value) {
  if (!IsFinite(value)) return;
  velocity_ = value;
  // The value is already stored, but the Bullet body of a kinematic object is left alone.
  if (!record_ || isKinematic_) return;
  btRigidBody& body = *record_->body;
  body.setLinearVelocity(ToBt(value) * body.getLinearFactor());
  // A zero velocity does not wake a sleeping body.
  if (value.sqrMagnitude() > 0.0f) body.activate(true);
}

Vec3 Rigidbody::angularVelocity() const {
  return record_ ? FromBt(record_->body->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::set_angularVelocity(Vec3 value) {
  if (!IsFinite(value)) return;
  angularVelocity_ = value;
  if (!record_ || isKinematic_) return;
  btRigidBody& body = *record_->body;
  body.setAngularVelocity(ToBt(value) * body.getAngularFactor());
  if (value.sqrMagnitude() > 0.0f) body.activate(true);
}

// The Bullet body's own origin is its centre of mass, so the object's position comes from
// TransformFrame. The rotation can be read from the body directly.
Vec3 Rigidbody::position() const {
  return record_ ? FromBt(record_->TransformFrame().getOrigin()) : transform().position();
}

void Rigidbody::set_position(Vec3 value) {
  if (!IsFinite(value)) return;
  // Read before the transform changes, so that the teleport keeps the body's current turn.
  const Quat turn = rotation();
  transform().set_position(value);
  if (record_) scene_->TeleportBody(*record_, scene_->BodyFrameFor(*record_, value, turn));
}

Quat Rigidbody::rotation() const {
  return record_ ? FromBt(record_->body->getWorldTransform().getRotation()) : transform().rotation();
}

void Rigidbody::set_rotation(Quat value) {
  const Vec3 at = position();
  transform().set_rotation(value);
  if (record_) scene_->TeleportBody(*record_, scene_->BodyFrameFor(*record_, at, value.normalized()));
}

Vec3 Rigidbody::worldCenterOfMass() const {
  if (!record_) return transform().position();
  // Work still pending in the scene can move the centre of mass or take the body out, hence the
  // second test of record_.
  scene_->ResolvePending();
  return record_ ? FromBt(record_->body->getWorldTransform().getOrigin()) : transform().position();
}

void Rigidbody::MovePosition(Vec3 value) {
  if (!IsFinite(value)) return;
  if (!record_) {
    transform().set_position(value);
    return;
  }
  // Only the target is noted here, and a second call before it is used replaces the first. Without
  // a record there is no step to wait for, so the transform moves at once.
  record_->movePosition = value;
  record_->hasMovePosition = true;
}

void Rigidbody::MoveRotation(Quat value) {
  if (!record_) {
    transform().set_rotation(value);
    return;
  }
  record_->moveRotation = value.normalized();
  record_->hasMoveRotation = true;
}

// --- forces ------------------------------------------------------------------------------------

void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
  if (!record_ || isKinematic_ || !IsFinite(force) || force.sqrMagnitude() == 0.0f) return;
  btRigidBody& body = *record_->body;
  // With mass 2 and a vector of length 6, Impulse adds 3 m/s and VelocityChange 6 m/s.
  // Acceleration passes 12 N, which Bullet divides by the mass again to get 6 m/s².
  switch (mode) {
    case ForceMode::Force: body.applyCentralForce(ToBt(force)); break;
    case ForceMode::Acceleration: body.applyCentralForce(ToBt(force * mass_)); break;
    case ForceMode::Impulse: record_->pendingVelocityChange += force / mass_; break;
    case ForceMode::VelocityChange: record_->pendingVelocityChange += force; break;
  }
  body.activate(true);
}

// Turns the force from the body's own axes into world axes.
void Rigidbody::AddRelativeForce(Vec3 force, ForceMode mode) { AddForce(rotation() * force, mode); }

void Rigidbody::AddTorque(Vec3 torque, ForceMode mode) {
  if (!record_ || isKinematic_ || !IsFinite(torque) || torque.sqrMagnitude() == 0.0f) return;
  btRigidBody& body = *record_->body;
  switch (mode) {
    case ForceMode::Force: body.applyTorque(ToBt(torque)); break;
    // Bullet's torque input would bring in the inertia, so the change of spin is worked out here:
    // 10 rad/s² over a 0.02 s step adds 0.2 rad/s.
    case ForceMode::Acceleration: record_->pendingAngularVelocityChange += torque * scene_->stepLength(); break;
    case ForceMode::Impulse:
      // The inverse inertia tensor turns an angular impulse into a change of spin, as dividing by
      // mass does for a linear one.
      record_->pendingAngularVelocityChange += FromBt(body.getInvInertiaTensorWorld() * ToBt(torque));
      break;
    case ForceMode::VelocityChange: record_->pendingAngularVelocityChange += torque; break;
  }
  body.activate(true);
}

void Rigidbody::AddForceAtPosition(Vec3 force, Vec3 position, ForceMode mode) {
  if (!record_ || isKinematic_ || !IsFinite(force) || !IsFinite(position) || force.sqrMagnitude() == 0.0f) return;
  const Vec3 lever = position - worldCenterOfMass();
  // worldCenterOfMass resolves pending work and may have ended the registration, so body is
  // fetched only after this test.
  if (!record_) return;
  btRigidBody& body = *record_->body;
  switch (mode) {
    case ForceMode::Force:
      body.applyCentralForce(ToBt(force));
      body.applyTorque(ToBt(Vec3::Cross(lever, force)));
      break;
    case ForceMode::Acceleration:
      body.applyCentralForce(ToBt(force * mass_));
      body.applyTorque(ToBt(Vec3::Cross(lever, force * mass_)));
      break;
    case ForceMode::Impulse:
      record_->pendingVelocityChange += force / mass_;
      record_->pendingAngularVelocityChange +=
          FromBt(body.getInvInertiaTensorWorld() * ToBt(Vec3::Cross(lever, force)));
      break;
    case ForceMode::VelocityChange:
      record_->pendingVelocityChange += force;
      // Mass times velocity change is the matching impulse, which the lever and the inverse
      // inertia then turn into spin.
      record_->pendingAngularVelocityChange +=
          FromBt(body.getInvInertiaTensorWorld() * ToBt(Vec3::Cross(lever, force * mass_)));
      break;
  }
  body.activate(true);
}

void Rigidbody::AddExplosionForce(float explosionForce, Vec3 position, float radius, float upwardsModifier,
                                  ForceMode mode) {
  if (!record_ || isKinematic_ || !IsFinite(position) || !std::isfinite(explosionForce)) return;
  // Settles the colliders before the loops below walk the record's lists.
  scene_->ResolvePending();
  if (!record_) return;
  const Vec3 centre = worldCenterOfMass();
  // The body is as near as its nearest collider; without colliders it is its centre of mass.
  Vec3 nearest = centre;
  float distance = (centre - position).magnitude();
  bool found = false;
  auto consider = [&](const detail::ColliderRecord* collider) {
    const Vec3 point = detail::ClosestPoint(scene_->ShapeOf(*collider), position);
    const float d = (point - position).magnitude();
    // The first collider replaces the centre of mass even when it is farther away; after that the
    // nearer point wins.
    if (!found || d < distance) {
      nearest = point;
      distance = d;
      found = true;
    }
  };
  for (const detail::ColliderRecord* collider : record_->solids) consider(collider);
  for (const detail::ColliderRecord* collider : record_->triggers) consider(collider);
  if (radius > 0.0f && distance > radius) return;
  // At distance 4 with radius 10 the push keeps 0.6 of its strength. A radius of 0 or less skips
  // both the cut-off and this division.
  const float falloff = radius > 0.0f ? 1.0f - distance / radius : 1.0f;
  const Vec3 from = position - Vec3{0.0f, upwardsModifier, 0.0f};
  Vec3 direction = (nearest - from).normalized();
  // If the nearest point coincides with the lowered origin there is no direction to take, so the
  // centre of mass is tried next, then straight up.
  if (direction == Vec3::zero) direction = (centre - from).normalized();
  if (direction == Vec3::zero) direction = Vec3::up;
  AddForceAtPosition(direction * (explosionForce * falloff), nearest, mode);
}

// --- sleep -------------------------------------------------------------------------------------

void Rigidbody::Sleep() {
  if (!record_ || isKinematic_) return;
  btRigidBody& body = *record_->body;
  // Speeds are cleared so that the body does not resume its old motion when woken.
  body.setLinearVelocity(btVector3(0, 0, 0));
  body.setAngularVelocity(btVector3(0, 0, 0));
  body.setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
  if (record_ && !isKinematic_) record_->body->activate(true);
}

// A kinematic or unregistered body never counts as sleeping.
bool Rigidbody::IsSleeping() const { return record_ && !isKinematic_ && !record_->body->isActive(); }

}  // namespace lb
