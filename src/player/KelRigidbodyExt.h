#pragma once

namespace lb {
class Rigidbody;
}

namespace lb::game {

// Shortcuts on rigid bodies.
class KelRigidbodyExt {
 public:
  // Stops all motion: linear velocity, then angular velocity, to zero.
  static void ResetVelocity(lb::Rigidbody& body);
};

}  // namespace lb::game
