#pragma once

#include "platform/data/FieldTraits.h"
#include "platform/physics/PhysicsTypes.h"

namespace lb {

class ComponentRegistry;

// Rigidbody, BoxCollider, SphereCollider and CapsuleCollider with their serialised fields.
void RegisterPhysicsComponents(ComponentRegistry& registry);

// Constraints in a file: a flag name ("FreezeRotation"), a list of them
// (["FreezePositionY", "FreezeRotation"]) or the bits as a number.
template <>
struct FieldTraits<RigidbodyConstraints> {
  static void Read(const Json& in, RigidbodyConstraints& out, FieldReader& reader);
  static Json Write(RigidbodyConstraints value, FieldWriter& writer);
};

}  // namespace lb
