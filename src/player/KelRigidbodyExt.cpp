/*
 * Brings a rigid body to rest by zeroing its linear and angular velocity.
 */
#include "player/KelRigidbodyExt.h"

#include "platform/physics/Rigidbody.h"

namespace lb::game {

void KelRigidbodyExt::ResetVelocity(lb::Rigidbody& body) {
  body.set_velocity(lb::Vec3::zero);
  body.set_angularVelocity(lb::Vec3::zero);
}

}  // namespace lb::game
