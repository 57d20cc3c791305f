#pragma once

#include <cstddef>
#include <span>

#include "platform/math/Vec3.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/scene/Ref.h"

namespace lb {

class GameObject;

// One point where two colliders touch, seen from the component that receives it.
struct ContactPoint {
  Vec3 point{};
  Vec3 normal{};            // unit; points from the other collider towards this one
  float separation = 0.0f;  // distance between the surfaces there; negative when they overlap
  Ref<Collider> thisCollider;
  Ref<Collider> otherCollider;
};

// What OnCollisionEnter receives: the other side of a contact that has just begun.
struct Collision {
  Ref<Collider> collider;      // the other collider
  Ref<Rigidbody> rigidbody;    // the body it belongs to, if any
  Ref<GameObject> gameObject;  // the object of that body, else the collider's own object
  Vec3 relativeVelocity{};     // the other's velocity minus the receiver's, before the step
  // Valid only during the callback.
  std::span<const ContactPoint> contacts;

  std::size_t contactCount() const { return contacts.size(); }
  const ContactPoint& GetContact(std::size_t index) const { return contacts[index]; }
  // The transform of gameObject.
  Transform* transform() const;
};

}  // namespace lb
