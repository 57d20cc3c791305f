#pragma once

#include <string_view>

#include "platform/math/Bounds.h"
#include "platform/math/Vec3.h"
#include "platform/scene/Component.h"

namespace lb {

// The shapes the art is made of. Unit sizes follow the mainstream engine's primitives: the box
// and sphere span 1, capsule and cylinder are 1 wide and 2 tall, the plane is 10 x 10 on the
// ground, the quad 1 x 1 facing along z. The cone (roofs, flags) is 1 wide and 1 tall, its tip up.
enum class PrimitiveType { Box, Sphere, Capsule, Cylinder, Plane, Quad, Cone };

// A primitive shape stretched by size along its own axes.
struct Mesh {
  PrimitiveType primitive = PrimitiveType::Box;
  Vec3 size = Vec3::one;  // multiplies the unit shape; part of the mesh, not of the transform
  Bounds bounds;          // local, unscaled by any transform

  static Mesh Primitive(PrimitiveType primitive, Vec3 size = Vec3::one);
};

// Which mesh a renderer on the same object draws.
class MeshFilter final : public Component {
 public:
  std::string_view typeName() const override { return "MeshFilter"; }

  Mesh mesh() const { return Mesh::Primitive(primitive, size); }
  Mesh sharedMesh() const { return mesh(); }  // meshes are values: nothing to share or copy

  PrimitiveType primitive = PrimitiveType::Box;
  Vec3 size = Vec3::one;
};

}  // namespace lb
