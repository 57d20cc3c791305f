#include "player/KelRigidbodyExt.h"

#include "platform/physics/Rigidbody.h"

void KelRigidbodyExt::ResetVelocity(lb::Rigidbody& body) {
  body.set_velocity(lb::Vec3::zero);
  body.set_angularVelocity(lb::Vec3::zero);
}
