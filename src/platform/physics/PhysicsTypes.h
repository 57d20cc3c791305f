#pragma once

#include <cstdint>

#include "platform/math/Vec3.h"
#include "platform/scene/Ref.h"

namespace lb {

class Collider;
class Rigidbody;
class Transform;

// How AddForce and its relatives change a body's motion.
enum class ForceMode {
  Force,           // newtons, spread over the next physics step: velocity += force / mass * step
  Acceleration,    // m/s², over the next step, whatever the mass
  Impulse,         // N·s, at the next step: velocity += impulse / mass
  VelocityChange,  // m/s, at the next step, whatever the mass
};

// Axes a body may not move along or turn about, in world space. Combine with |.
// The values are those the level data uses.
enum class RigidbodyConstraints : int {
  None = 0,
  FreezePositionX = 1 << 1,
  FreezePositionY = 1 << 2,
  FreezePositionZ = 1 << 3,
  FreezeRotationX = 1 << 4,
  FreezeRotationY = 1 << 5,
  FreezeRotationZ = 1 << 6,
  FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
  FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
  FreezeAll = FreezePosition | FreezeRotation,
};

constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<int>(a) & static_cast<int>(b));
}
constexpr RigidbodyConstraints operator~(RigidbodyConstraints a) {
  return static_cast<RigidbodyConstraints>(~static_cast<int>(a) & static_cast<int>(RigidbodyConstraints::FreezeAll));
}
// True when any of flags is set in set.
constexpr bool HasAny(RigidbodyConstraints set, RigidbodyConstraints flags) {
  return (static_cast<int>(set) & static_cast<int>(flags)) != 0;
}

// Whether a query sees trigger colliders.
enum class QueryTriggerInteraction {
  UseGlobal,  // as PhysicsSettings::queriesHitTriggers says
  Ignore,
  Collide,
};

// Bit i selects layer i (GameObject::layer()).
inline constexpr int kAllLayers = ~0;

// The first thing a ray met. Empty (no collider) when it met nothing.
struct RaycastHit {
  Vec3 point{};
  Vec3 normal{};          // surface normal at point, unit length
  float distance = 0.0f;  // from the ray's origin to point
  Ref<Collider> collider;
  Ref<Rigidbody> rigidbody;  // the body the collider belongs to, if any

  // The body's transform if the collider belongs to one, else the collider's own.
  Transform* transform() const;
};

}  // namespace lb
