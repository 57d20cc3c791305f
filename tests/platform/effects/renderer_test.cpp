/*
 * Pins down how renderers share or copy materials, how the bounds of meshes, renderers and lines
 * are worked out, and how line points are stored and checked. Tests that need a mesh renderer
 * mostly build one with the fixture's Box and then change its material, mesh or transform. The
 * bounds tests end in ExpectBounds, which takes a centre and a full size rather than a minimum and
 * a maximum. The material tests turn on one distinction: sharedMaterial() hands back what was
 * assigned, while material() first gives the renderer a copy of its own.
 */
#include <gtest/gtest.h>

#include <vector>

#include "AllocationCounter.h"
#include "engine_fixture.h"
#include "platform/effects/LineRenderer.h"
#include "platform/effects/Material.h"
#include "platform/effects/Mesh.h"
#include "platform/effects/Renderer.h"
#include "platform/log/Log.h"
#include "platform/math/Quat.h"
#include "platform/scene/GameObject.h"

namespace {

using lb::Bounds;
using lb::LineRenderer;
using lb::Material;
using lb::MeshFilter;
using lb::MeshRenderer;
using lb::PrimitiveType;
using lb::Rgba;
using lb::Vec3;

class RendererTest : public lb::testing::EngineTest {
 protected:
  // A null material is allowed and leaves the renderer with none. The mesh filter goes onto the
  // same object, which is why a test can fetch it back through the renderer and change the shape.
  MeshRenderer& Box(const char* name, Material* shared) {
    lb::GameObject& object = world().CreateGameObject(name);
    object.AddComponent<MeshFilter>();
    auto& renderer = object.AddComponent<MeshRenderer>();
    renderer.set_sharedMaterial(shared);
    return renderer;
  }
  // The centre must match by Vec3's own equality and is printed on failure; the size gets a
  // tolerance of 1e-4 per axis, since rotation and scaling leave rounding errors.
  static void ExpectBounds(const Bounds& actual, Vec3 center, Vec3 size) {
    EXPECT_TRUE(actual.center == center) << actual.center.x << " " << actual.center.y << " " << actual.center.z;
    const Vec3 s = actual.size();
    EXPECT_NEAR(s.x, size.x, 1e-4f);
    EXPECT_NEAR(s.y, size.y, 1e-4f);
    EXPECT_NEAR(s.z, size.z, 1e-4f);
  }
};

TEST_F(RendererTest, OwnMaterialLeavesOthersSharingTheOriginalUnchanged) {
  Material shared(Rgba::white);
  MeshRenderer& guard = Box("Guard", &shared);
  MeshRenderer& other = Box("Other", &shared);

  // The first call to material() makes the copy, so the red goes into that copy and the shared
  // white stays as it was.
  guard.material().color = Rgba::red;

  EXPECT_EQ(guard.color(), Rgba::red);
  EXPECT_EQ(other.color(), Rgba::white);
  EXPECT_EQ(shared.color, Rgba::white);
  EXPECT_EQ(other.sharedMaterial(), &shared);
  EXPECT_NE(guard.sharedMaterial(), &shared);            // the copy now stands for it
  EXPECT_EQ(&guard.material(), guard.sharedMaterial());  // made once, then the same
}

TEST_F(RendererTest, ChangingTheSharedMaterialReachesEveryRendererWithoutACopy) {
  Material shared(Rgba::white);
  MeshRenderer& a = Box("A", &shared);
  MeshRenderer& b = Box("B", &shared);
  // Writing through sharedMaterial() changes the one object both renderers point to, so no copy
  // may appear.
  a.sharedMaterial()->color = Rgba::blue;
  EXPECT_EQ(a.color(), Rgba::blue);
  EXPECT_EQ(b.color(), Rgba::blue);
  EXPECT_FALSE(a.hasOwnMaterial());
}

TEST_F(RendererTest, RendererWithoutMaterialDrawsWhiteAndGetsAWhiteCopy) {
  MeshRenderer& bare = Box("Bare", nullptr);
  EXPECT_EQ(bare.sharedMaterial(), nullptr);
  EXPECT_EQ(bare.color(), Rgba::white);
  EXPECT_EQ(bare.material().color, Rgba::white);
}

TEST_F(RendererTest, AMaterialThatIsGoneReadsAsNone) {
  MeshRenderer* renderer = nullptr;
  {
    // The inner scope ends the material's life while the renderer still refers to it; afterwards
    // the renderer must read as having none and fall back to white.
    Material temporary(Rgba::green);
    renderer = &Box("Box", &temporary);
    EXPECT_EQ(renderer->color(), Rgba::green);
  }
  EXPECT_EQ(renderer->sharedMaterial(), nullptr);
  EXPECT_EQ(renderer->color(), Rgba::white);
}

struct PrimitiveCase {
  const char* name;
  PrimitiveType primitive;
  Vec3 size;
};
// GoogleTest finds this overload by argument lookup and prints the case's name in place of its raw
// bytes.
void PrintTo(const PrimitiveCase& c, std::ostream* out) { *out << c.name; }

class PrimitiveBounds : public RendererTest, public ::testing::WithParamInterface<PrimitiveCase> {};

TEST_P(PrimitiveBounds, AreCentredWithTheUnitSizeOfTheShape) {
  const lb::Mesh mesh = lb::Mesh::Primitive(GetParam().primitive);
  ExpectBounds(mesh.bounds, Vec3::zero, GetParam().size);
}

INSTANTIATE_TEST_SUITE_P(Shapes, PrimitiveBounds,
                         ::testing::Values(PrimitiveCase{"Box", PrimitiveType::Box, {1, 1, 1}},
                                           PrimitiveCase{"Sphere", PrimitiveType::Sphere, {1, 1, 1}},
                                           PrimitiveCase{"Capsule", PrimitiveType::Capsule, {1, 2, 1}},
                                           PrimitiveCase{"Cylinder", PrimitiveType::Cylinder, {1, 2, 1}},
                                           PrimitiveCase{"Plane", PrimitiveType::Plane, {10, 0, 10}},
                                           PrimitiveCase{"Quad", PrimitiveType::Quad, {1, 1, 0}},
                                           PrimitiveCase{"Cone", PrimitiveType::Cone, {1, 1, 1}}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(RendererTest, MeshBoundsIgnoreTheTransformButFollowTheMeshSize) {
  lb::GameObject& bridge = world().CreateGameObject("Bridge");
  bridge.transform().set_localScale({2, 1, 1});
  bridge.transform().set_position({10, 0, 0});
  auto& filter = bridge.AddComponent<MeshFilter>();
  filter.size = {4, 1, 2};
  ExpectBounds(filter.sharedMesh().bounds, Vec3::zero, {4, 1, 2});
  // A negative extent mirrors the box but must not give a negative size: -2 along x still measures
  // 2.
  ExpectBounds(lb::Mesh::Primitive(PrimitiveType::Box, {-2, 1, 1}).bounds, Vec3::zero, {2, 1, 1});
}

TEST_F(RendererTest, RendererBoundsAreTheWorldBoxOfTheMesh) {
  MeshRenderer& renderer = Box("Wall", nullptr);
  renderer.GetComponent<MeshFilter>()->primitive = PrimitiveType::Capsule;  // 1 x 2 x 1
  lb::Transform& t = renderer.transform();
  t.set_position({5, 1, -2});
  t.set_localScale({2, 1, 3});
  t.set_rotation(lb::Quat::Euler(0, 90, 0));  // x and z swap
  // The 1 x 2 x 1 capsule scaled by {2, 1, 3} is 2 x 2 x 3, and the quarter turn about y makes
  // that 3 x 2 x 2. The centre is simply the object's position.
  ExpectBounds(renderer.bounds(), {5, 1, -2}, {3, 2, 2});
}

TEST_F(RendererTest, RendererBoundsFollowTheParentChain) {
  MeshRenderer& renderer = Box("Piece", nullptr);
  lb::GameObject& parent = world().CreateGameObject("Wall");
  parent.transform().set_position({0, 10, 0});
  parent.transform().set_localScale({2, 2, 2});
  renderer.transform().SetParent(&parent.transform(), false);
  renderer.transform().set_localPosition({1, 0, 0});
  // The parent's scale also acts on the child's offset: the local x of 1 becomes 2, and the
  // parent's y of 10 is added. The unit box doubles to 2 on each axis.
  ExpectBounds(renderer.bounds(), {2, 10, 0}, {2, 2, 2});
}

TEST_F(RendererTest, LinePointsCanBeSetOneByOneOrAllAtOnce) {
  auto& line = world().CreateGameObject("Trajectory").AddComponent<LineRenderer>();
  line.set_positionCount(2);
  line.SetPosition(1, {1, 2, 3});
  EXPECT_EQ(line.GetPosition(0), Vec3::zero);
  EXPECT_EQ(line.GetPosition(1), (Vec3{1, 2, 3}));

  const std::vector<Vec3> points{{0, 0, 0}, {0, 1, 1}, {0, 0, 2}};
  // Setting all points replaces the count as well, here from 2 to 3.
  line.SetPositions(points);
  EXPECT_EQ(line.positionCount(), 3);
  EXPECT_EQ(line.GetPosition(2), (Vec3{0, 0, 2}));
  line.set_positionCount(0);
  EXPECT_EQ(line.positionCount(), 0);
}

TEST_F(RendererTest, LineIndexOutsideItsPointsIsReportedAndIgnored) {
  auto& line = world().CreateGameObject("Trajectory").AddComponent<LineRenderer>();
  line.set_positionCount(1);
  lb::LogCapture log;
  line.SetPosition(1, {1, 1, 1});
  line.SetPosition(-1, {1, 1, 1});
  EXPECT_EQ(line.GetPosition(5), Vec3::zero);
  // With one point the valid range is 0..0. Two writes and one read fall outside it, hence three
  // errors; the bad read yields zero.
  EXPECT_EQ(log.Count(lb::LogLevel::Error, "outside 0..0"), 3u);
  EXPECT_EQ(line.GetPosition(0), Vec3::zero);
}

TEST_F(RendererTest, LineInLocalSpaceMovesWithItsObject) {
  auto& line = world().CreateGameObject("Rope").AddComponent<LineRenderer>();
  line.useWorldSpace = false;
  line.transform().set_position({0, 5, 0});
  const std::vector<Vec3> points{{0, 0, 0}, {2, 0, 0}};
  line.SetPositions(points);
  line.startWidth = 0.5f;
  line.endWidth = 1.0f;
  EXPECT_EQ(line.GetWorldPosition(1), (Vec3{2, 5, 0}));
  // The points span x from 0 to 2 at height 5. The larger width, 1.0, adds 0.5 on every side, so x
  // runs from -0.5 to 2.5, a size of 3, while y and z get 1.
  ExpectBounds(line.bounds(), {1, 5, 0}, {3, 1, 1});
}

TEST_F(RendererTest, RedrawingALineOfTheSameLengthAllocatesNothing) {
  auto& line = world().CreateGameObject("Trajectory").AddComponent<LineRenderer>();
  std::vector<Vec3> points(20);
  // Twenty points make the storage grow before counting starts; the loop below asks for at most 10
  // + 9 = 19.
  line.SetPositions(points);
  line.set_positionCount(0);
  EXPECT_NO_ALLOCATIONS(for (int frame = 0; frame < 10; ++frame) {
    // Shrinking to 0 or 5 points has to keep the storage, or the next SetPositions would allocate
    // again.
    line.set_positionCount(0);
    line.SetPositions(std::span<const Vec3>(points.data(), std::size_t(10 + frame)));
    line.set_positionCount(5);
  });
}

}  // namespace
