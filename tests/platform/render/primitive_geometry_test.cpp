/*
 * Builds the mesh of each primitive and holds it to three rules: its vertices reach exactly the
 * bounds that lb::Mesh states for that primitive, its normals have unit length, and its triangles
 * wind consistently with those normals. One parameterised test covers all the listed types, with
 * PrimitiveName supplying the readable suffix of each case.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/render/PrimitiveGeometry.h"

namespace {

using lb::PrimitiveType;
using lb::Vec3;

// The enum value is the index into kNames, so the names must stay in PrimitiveType's order, and a
// new type needs an entry here as well as in the Values list.
std::string PrimitiveName(const ::testing::TestParamInfo<PrimitiveType>& info) {
  constexpr const char* kNames[] = {"Box", "Sphere", "Capsule", "Cylinder", "Plane", "Quad", "Cone"};
  return kNames[static_cast<int>(info.param)];
}

class PrimitiveGeometryTest : public ::testing::TestWithParam<PrimitiveType> {};

TEST_P(PrimitiveGeometryTest, FillsTheMeshBoundsAndFacesOutward) {
  const lb::MeshGeometry geometry = lb::BuildPrimitiveGeometry(GetParam());
  ASSERT_FALSE(geometry.indices.empty());
  ASSERT_EQ(geometry.indices.size() % 3, 0u);
  Vec3 lo = geometry.vertices[0].position;
  Vec3 hi = lo;
  for (const lb::MeshVertex& v : geometry.vertices) {
    lo = Vec3::Min(lo, v.position);
    hi = Vec3::Max(hi, v.position);
    EXPECT_NEAR(v.normal.magnitude(), 1.0f, 1e-4f);
  }
  const lb::Bounds expected = lb::Mesh::Primitive(GetParam()).bounds;
  EXPECT_EQ(lo, expected.min());
  EXPECT_EQ(hi, expected.max());
  // Counter-clockwise on screen under a left-handed view: the face's cross product points inward.
  for (std::size_t i = 0; i < geometry.indices.size(); i += 3) {
    const auto& a = geometry.vertices[geometry.indices[i]];
    const auto& b = geometry.vertices[geometry.indices[i + 1]];
    const auto& c = geometry.vertices[geometry.indices[i + 2]];
    const Vec3 cross = Vec3::Cross(b.position - a.position, c.position - a.position);
    // The sum of the corner normals stands for the face's outward side even where they differ, as
    // on a curved surface. The strict comparison also rejects a triangle without area, whose cross
    // product is zero.
    ASSERT_LT(Vec3::Dot(cross, a.normal + b.normal + c.normal), 0.0f) << "triangle " << i / 3;
  }
}

INSTANTIATE_TEST_SUITE_P(Render, PrimitiveGeometryTest,
                         ::testing::Values(PrimitiveType::Box, PrimitiveType::Sphere, PrimitiveType::Capsule,
                                           PrimitiveType::Cylinder, PrimitiveType::Plane, PrimitiveType::Quad,
                                           PrimitiveType::Cone),
                         PrimitiveName);

}  // namespace
