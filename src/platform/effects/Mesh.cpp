/*
 * Builds a mesh value from a primitive kind and a size, including its local box.
 */
#include "platform/effects/Mesh.h"

#include <cmath>

namespace lb {

namespace {

Vec3 UnitSize(PrimitiveType primitive) {
  switch (primitive) {
    case PrimitiveType::Box:
    case PrimitiveType::Sphere:
    case PrimitiveType::Cone: return {1.0f, 1.0f, 1.0f};
    case PrimitiveType::Capsule:
    case PrimitiveType::Cylinder: return {1.0f, 2.0f, 1.0f};
    case PrimitiveType::Plane: return {10.0f, 0.0f, 10.0f};
    case PrimitiveType::Quad: return {1.0f, 1.0f, 0.0f};
  }
  // Reached only by a value outside the enum, since the switch covers each enumerator.
  return Vec3::one;
}

}  // namespace

Mesh Mesh::Primitive(PrimitiveType primitive, Vec3 size) {
  Mesh mesh;
  mesh.primitive = primitive;
  mesh.size = size;
  // A cylinder of size (2, 3, 2) gets a box 2 x 6 x 2 around the origin.
  mesh.bounds = Bounds(Vec3::zero, Vec3::Scale(UnitSize(primitive), size));
  // A negative size mirrors the shape; its extent stays positive.
  mesh.bounds.extents = {std::abs(mesh.bounds.extents.x), std::abs(mesh.bounds.extents.y),
                         std::abs(mesh.bounds.extents.z)};
  return mesh;
}

}  // namespace lb
