/*
 * Finds the transform behind a ray hit or a collision: a hit prefers its body to its collider, and
 * both give null when nothing referenced is left.
 */
#include "platform/physics/PhysicsTypes.h"

#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"

namespace lb {

Transform* RaycastHit::transform() const {
  if (Rigidbody* body = rigidbody.get()) return &body->transform();
  if (Collider* hit = collider.get()) return &hit->transform();
  return nullptr;
}

Transform* Collision::transform() const {
  GameObject* object = gameObject.get();
  return object ? &object->transform() : nullptr;
}

}  // namespace lb
