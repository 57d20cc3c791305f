#pragma once

#include <cstdint>
#include <vector>

#include "platform/effects/Mesh.h"
#include "platform/math/Vec3.h"

namespace lb {

struct MeshVertex {
  Vec3 position;
  Vec3 normal;
};

// Triangles of one primitive at its unit size (see Mesh.h). Front faces wind counter-clockwise
// on screen under our left-handed view, so GL's default front face applies.
struct MeshGeometry {
  std::vector<MeshVertex> vertices;
  std::vector<std::uint16_t> indices;
  bool twoSided = false;  // flat shapes show from both sides
};

MeshGeometry BuildPrimitiveGeometry(PrimitiveType primitive);

}  // namespace lb
