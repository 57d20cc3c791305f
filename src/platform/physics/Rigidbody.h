#pragma once

#include <string_view>

#include "platform/math/Quat.h"
#include "platform/math/Vec3.h"
#include "platform/physics/SpareRecord.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/scene/Component.h"

namespace lb {

class ComponentRegistry;

namespace detail {
class PhysicsScene;
struct BodyRecord;
}  // namespace detail

// Puts its object under the physics simulation. The colliders on the object and below it (up to
// the next Rigidbody) are its shape; its centre of mass is their volume-weighted centre.
// Moving the transform teleports a dynamic body and drives a kinematic one (which then pushes
// dynamic bodies it meets); after each step the simulation writes dynamic bodies back.
class Rigidbody final : public Component {
 public:
  ~Rigidbody() override;
  std::string_view typeName() const override { return "Rigidbody"; }

  float mass() const { return mass_; }  // kg, > 0
  void set_mass(float value);
  float drag() const { return drag_; }  // 1/s, >= 0: velocity shrinks by 1 / (1 + drag × step) each step
  void set_drag(float value);
  float angularDrag() const { return angularDrag_; }  // 1/s, >= 0, likewise for spin
  void set_angularDrag(float value);
  bool useGravity() const { return useGravity_; }
  void set_useGravity(bool value);
  // Moved only by its transform or MovePosition; pushes others, is pushed by nothing.
  bool isKinematic() const { return isKinematic_; }
  void set_isKinematic(bool value);
  RigidbodyConstraints constraints() const { return constraints_; }
  void set_constraints(RigidbodyConstraints value);

  Vec3 velocity() const;  // m/s
  void set_velocity(Vec3 value);
  Vec3 angularVelocity() const;  // rad/s about each world axis
  void set_angularVelocity(Vec3 value);

  // The pose of the body's object (not of its centre of mass). Setting teleports at once.
  Vec3 position() const;
  void set_position(Vec3 value);
  Quat rotation() const;
  void set_rotation(Quat value);
  Vec3 worldCenterOfMass() const;

  // Moves to the pose at the next step: a kinematic body sweeps there and pushes what it meets,
  // a dynamic one is teleported.
  void MovePosition(Vec3 position);
  void MoveRotation(Quat rotation);

  void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(Vec3 force, ForceMode mode = ForceMode::Force);
  void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(Vec3 force, Vec3 position, ForceMode mode = ForceMode::Force);
  // A push away from position: full strength at it, falling off linearly to nothing at radius
  // (radius 0: full strength everywhere), measured to the body's closest collider point (its
  // centre of mass without colliders) and applied there. The push points from position lowered
  // by upwardsModifier, which tilts it upwards.
  void AddExplosionForce(float explosionForce, Vec3 position, float radius, float upwardsModifier = 0.0f,
                         ForceMode mode = ForceMode::Force);

  void Sleep();
  void WakeUp();
  bool IsSleeping() const;

  // Makes the simulation's record of a body not yet switched on, so that switching it on the
  // first time allocates nothing either: for a body made at load and used later.
  void PrepareRecord();

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class detail::PhysicsScene;
  friend void RegisterPhysicsComponents(ComponentRegistry& registry);
  // Level data writes the fields directly; out-of-range values are reported and corrected.
  void CorrectFields();

  detail::PhysicsScene* scene_ = nullptr;  // the world's physics, while registered
  detail::BodyRecord* record_ = nullptr;   // owned by scene_
  // Its record while it is switched off, so that switching it on again allocates nothing.
  detail::SpareRecord<detail::BodyRecord> spare_;
  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
  // Kept while the body is out of the simulation, restored when it returns.
  Vec3 velocity_{};
  Vec3 angularVelocity_{};
};

}  // namespace lb
