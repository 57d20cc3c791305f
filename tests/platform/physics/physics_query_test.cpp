/*
 * Places a few colliders in a world and checks what rays, sphere casts, overlaps and yes-or-no
 * checks find there. Many tests query straight after creating their objects, which shows that
 * colliders, layers and switches count without a physics step; Simulate runs first where a body
 * has to have moved. The last part leaves the world out and calls the detail geometry functions on
 * WorldShape values, with one table of ray cases and two tests of distances and closest points.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "physics_fixture.h"
#include "platform/physics/ShapeGeometry.h"

namespace lb::testing {
namespace {

using PhysicsQueryTest = PhysicsTest;

// Queries take a set of layer bits, not a layer number: layer 8 becomes 256. Passing the bare 8
// would select layer 3.
constexpr int kGroundMask = 1 << kGroundLayer;

// The direction has length 3 on purpose. The distance must still come out as 5 metres, not 5/3, so
// the query has to normalise it. The ground has no body, so the hit's rigidbody is null and
// transform() gives the collider's own object.
TEST_F(PhysicsQueryTest, RayReportsPointNormalDistanceAndCollider) {
  GameObject& ground = Ground(kGroundLayer);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({1.0f, 5.0f, 2.0f}, {0.0f, -3.0f, 0.0f}, hit));
  EXPECT_NEAR(hit.distance, 5.0f, 1e-5f);
  EXPECT_EQ(hit.point, (Vec3{1.0f, 0.0f, 2.0f}));
  EXPECT_EQ(hit.normal, Vec3::up);
  EXPECT_EQ(hit.collider.get(), ground.GetComponent<BoxCollider>());
  EXPECT_EQ(hit.rigidbody.get(), nullptr);
  EXPECT_EQ(hit.transform(), &ground.transform());
}

TEST_F(PhysicsQueryTest, RayAgainstTheGroundLayerOnlySkipsOtherLayers) {
  Ground(kGroundLayer);
  GameObject& wall = Object("Wall", {0.0f, 2.0f, 0.0f});
  AddBox(wall, {4.0f, 0.5f, 4.0f});
  GameObject& ball = Ball("Ball", {0.0f, 3.5f, 0.0f});

  RaycastHit hit;
  // The ball's top is at y = 4, the wall's at 2.25 and the ground's at 0, so without a mask the
  // ball is met first.
  ASSERT_TRUE(physics().Raycast({0.0f, 10.0f, 0.0f}, Vec3::down, hit));
  EXPECT_EQ(hit.rigidbody.get(), &BodyOf(ball));
  EXPECT_EQ(hit.transform(), &ball.transform());
  ASSERT_TRUE(physics().Raycast({0.0f, 10.0f, 0.0f}, Vec3::down, hit, Mathf::Infinity, kGroundMask));
  EXPECT_EQ(hit.collider->gameObject().name(), "Ground");
  EXPECT_NEAR(hit.distance, 10.0f, 1e-4f);
  // Nine metres down from y = 10 ends at y = 1, short of the ground.
  EXPECT_FALSE(physics().Raycast({0.0f, 10.0f, 0.0f}, Vec3::down, 9.0f, kGroundMask));
}

TEST_F(PhysicsQueryTest, RayStartingInsideAColliderDoesNotHitIt) {
  GameObject& block = Object("Block", Vec3::zero);
  AddBox(block, {2.0f, 2.0f, 2.0f});
  EXPECT_FALSE(physics().Raycast(Vec3::zero, Vec3::right));
  EXPECT_TRUE(physics().Raycast({-5.0f, 0.0f, 0.0f}, Vec3::right));
}

TEST_F(PhysicsQueryTest, ChangedLayerCountsAtOnce) {
  GameObject& ground = Ground(kGroundLayer);
  EXPECT_TRUE(physics().CheckSphere(Vec3::zero, 0.1f, kGroundMask));
  // No step follows the change, so the query itself has to see the new layer.
  ground.set_layer(0);
  EXPECT_FALSE(physics().CheckSphere(Vec3::zero, 0.1f, kGroundMask));
}

TEST_F(PhysicsQueryTest, OverlapWithMoreHitsThanItsBufferReturnsTheNearest) {
  std::vector<Collider*> row;
  for (int i = 7; i >= 0; --i) {  // created far to near, so order is not creation order
    GameObject& ball = Object("Ball" + std::to_string(i), {1.0f + 1.0f * static_cast<float>(i), 0.0f, 0.0f});
    // Inserting at the front undoes the reversed creation order: row[i] is the ball centred at x =
    // 1 + i.
    row.insert(row.begin(), &AddSphere(ball, 0.25f));
  }
  std::array<Collider*, 3> buffer{};
  // The result is the number written, 3, not the 8 colliders in reach.
  EXPECT_EQ(physics().OverlapSphereNonAlloc(Vec3::zero, 20.0f, buffer), 3);
  EXPECT_EQ(buffer[0], row[0]);
  EXPECT_EQ(buffer[1], row[1]);
  EXPECT_EQ(buffer[2], row[2]);

  std::array<Collider*, 10> roomy{};
  EXPECT_EQ(physics().OverlapSphereNonAlloc(Vec3::zero, 20.0f, roomy), 8);
  // The near surfaces lie at 0.75, 1.75, 2.75 and so on, so a radius of 2.5 takes two balls and
  // 0.5 takes none.
  EXPECT_EQ(physics().OverlapSphereNonAlloc(Vec3::zero, 2.5f, roomy), 2);  // reaches the second's surface
  EXPECT_EQ(physics().OverlapSphereNonAlloc(Vec3::zero, 0.5f, roomy), 0);
}

TEST_F(PhysicsQueryTest, OverlapSkipsLayersOutsideItsMaskAndDisabledColliders) {
  GameObject& near = Object("Near", {1.0f, 0.0f, 0.0f}, kGroundLayer);
  AddSphere(near, 0.5f);
  GameObject& other = Object("Other", {-1.0f, 0.0f, 0.0f});
  auto& otherSphere = AddSphere(other, 0.5f);
  std::array<Collider*, 5> buffer{};
  EXPECT_EQ(physics().OverlapSphereNonAlloc(Vec3::zero, 2.0f, buffer, kGroundMask), 1);
  EXPECT_EQ(buffer[0], near.GetComponent<SphereCollider>());
  EXPECT_EQ(physics().OverlapSphereNonAlloc(Vec3::zero, 2.0f, buffer), 2);
  // A disabled collider and one on an inactive object must both drop out of the very next query,
  // with no step between.
  otherSphere.set_enabled(false);
  EXPECT_EQ(physics().OverlapSphereNonAlloc(Vec3::zero, 2.0f, buffer), 1);
  near.SetActive(false);
  EXPECT_EQ(physics().OverlapSphereNonAlloc(Vec3::zero, 2.0f, buffer), 0);
}

TEST_F(PhysicsQueryTest, TriggersAreSeenOnlyWhenAsked) {
  GameObject& volume = Object("Volume", Vec3::zero);
  AddBox(volume, Vec3::one).set_isTrigger(true);
  EXPECT_FALSE(physics().CheckSphere(Vec3::zero, 1.0f));
  EXPECT_FALSE(physics().Raycast({-5.0f, 0.0f, 0.0f}, Vec3::right));
  EXPECT_TRUE(physics().CheckSphere(Vec3::zero, 1.0f, kAllLayers, QueryTriggerInteraction::Collide));
  EXPECT_TRUE(physics().Raycast({-5.0f, 0.0f, 0.0f}, Vec3::right, 10.0f, kAllLayers, QueryTriggerInteraction::Collide));
  // Changes the world's default, which holds for queries that name no trigger mode. An explicit
  // Collide or Ignore wins over it, as the calls on both sides of this line show.
  physics().set_queriesHitTriggers(true);
  EXPECT_TRUE(physics().CheckSphere(Vec3::zero, 1.0f));
  EXPECT_FALSE(physics().CheckSphere(Vec3::zero, 1.0f, kAllLayers, QueryTriggerInteraction::Ignore));
}

TEST_F(PhysicsQueryTest, GroundCapsuleUnderACharacterFindsTheGround) {
  Ground(kGroundLayer);
  GameObject& character = Object("Character", {0.0f, 1.0f, 0.0f});
  auto& capsule = character.AddComponent<CapsuleCollider>();
  capsule.set_radius(0.4f);
  capsule.set_height(2.0f);
  auto& body = character.AddComponent<Rigidbody>();
  body.set_constraints(RigidbodyConstraints::FreezeRotation);
  Simulate(30);

  const Bounds bounds = capsule.bounds();
  EXPECT_NEAR(bounds.extents.y, 1.0f, 1e-4f);
  // The probe's lower end lies 0.1 below the capsule's foot, at about y = -0.1, so it reaches into
  // the ground even when the body rests slightly above it.
  const Vec3 bottom = bounds.center + Vec3::down * (bounds.extents.y + 0.1f);
  // The character is on layer 0. Without the mask its own capsule would answer the check and it
  // would seem grounded anywhere.
  EXPECT_TRUE(physics().CheckCapsule(bounds.center, bottom, 0.6f * capsule.radius(), kGroundMask));
  // From here the probe's lowest point is about 3 - 1.1 - 0.24 = 1.66, well clear of the ground.
  character.transform().set_position({0.0f, 3.0f, 0.0f});
  Simulate(1);
  EXPECT_FALSE(
      physics().CheckCapsule(capsule.bounds().center, capsule.bounds().center + Vec3::down * 1.1f, 0.24f, kGroundMask));
}

// The blocks' undersides are at y = 0.75 above a segment at y = 0, so a radius of 0.8 touches the
// three of them, including the middle one far from either end, and 0.7 touches none.
TEST_F(PhysicsQueryTest, CapsuleOverlapFindsCollidersAlongItsWholeLength) {
  for (float x : {0.0f, 3.0f, 6.0f}) {
    GameObject& block = Object("Block", {x, 1.0f, 0.0f});
    AddBox(block, {0.5f, 0.5f, 0.5f});
  }
  std::array<Collider*, 4> buffer{};
  EXPECT_EQ(physics().OverlapCapsuleNonAlloc({0.0f, 0.0f, 0.0f}, {6.0f, 0.0f, 0.0f}, 0.8f, buffer), 3);
  EXPECT_EQ(physics().OverlapCapsuleNonAlloc({0.0f, 0.0f, 0.0f}, {6.0f, 0.0f, 0.0f}, 0.7f, buffer), 0);
  // This shorter segment lies between two blocks. The nearest edges are 0.75 across and 0.75 up
  // from its ends, about 1.06 away, within the radius of 1.3.
  EXPECT_TRUE(physics().CheckCapsule({1.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}, 1.3f));
}

TEST_F(PhysicsQueryTest, RaysAndOverlapsSeeBodiesWhereTheLastStepLeftThem) {
  GameObject& ball = Ball("Ball", {0.0f, 10.0f, 0.0f});
  BodyOf(ball).set_velocity({0.0f, 0.0f, 0.0f});
  Simulate(30);
  // Read after the steps, by which time the ball has dropped well below its start at 10. The ray
  // must meet its top, one radius above this height.
  const float y = ball.transform().position().y;
  RaycastHit hit;
  ASSERT_TRUE(physics().Raycast({0.0f, 20.0f, 0.0f}, Vec3::down, hit));
  EXPECT_NEAR(hit.point.y, y + 0.5f, 1e-4f);
}

TEST_F(PhysicsQueryTest, BoundsFollowScaleAndRotation) {
  GameObject& parent = Object("Parent", {1.0f, 2.0f, 3.0f});
  parent.transform().set_localScale({2.0f, 2.0f, 2.0f});
  GameObject& child = Object("Child", Vec3::zero);
  // Passing false keeps the child's local position of zero, so it moves to the parent at (1, 2,
  // 3).
  child.transform().SetParent(&parent.transform(), false);
  child.transform().set_localRotation(Quat::Euler(0.0f, 90.0f, 0.0f));
  auto& box = AddBox(child, {1.0f, 2.0f, 3.0f});
  box.set_center({0.0f, 0.5f, 0.0f});

  const Bounds bounds = box.bounds();
  // The box's centre offset of 0.5 is doubled by the parent's scale, giving y = 2 + 1 = 3. The
  // half sizes (0.5, 1, 1.5) double to (1, 2, 3), and the quarter turn about y swaps x and z.
  EXPECT_EQ(bounds.center, (Vec3{1.0f, 3.0f, 3.0f}));
  EXPECT_EQ(bounds.extents, (Vec3{3.0f, 2.0f, 1.0f}));
  // A disabled collider reports zero extents, so code that sizes a probe from bounds() has to read
  // them while it is enabled.
  box.set_enabled(false);
  EXPECT_EQ(box.bounds().extents, Vec3::zero);
}

TEST_F(PhysicsQueryTest, ScaledCapsuleIsFoundWhereItsScaledShapeReaches) {
  GameObject& pillar = Object("Pillar", Vec3::zero);
  pillar.transform().set_localScale({2.0f, 3.0f, 1.0f});
  auto& capsule = pillar.AddComponent<CapsuleCollider>();  // radius 0.5 × 2, height 2 × 3
  EXPECT_NEAR(capsule.bounds().extents.x, 1.0f, 1e-5f);
  EXPECT_NEAR(capsule.bounds().extents.y, 3.0f, 1e-5f);
  // The scaled top is at y = 3, so rays 0.1 below and 0.1 above it bracket the shape.
  EXPECT_TRUE(physics().Raycast({0.0f, 2.9f, 5.0f}, Vec3::back));
  EXPECT_FALSE(physics().Raycast({0.0f, 3.1f, 5.0f}, Vec3::back));
  RaycastHit hit;
  ASSERT_TRUE(physics().Raycast({5.0f, 0.0f, 0.0f}, Vec3::left, hit));
  EXPECT_NEAR(hit.distance, 4.0f, 1e-4f);
}

// With good values these queries would reach the ground, so an empty answer comes from the bad
// argument: a zero direction, a negative length or radius, a NaN origin, or a buffer with no room.
TEST_F(PhysicsQueryTest, BadQueriesFindNothing) {
  Ground();
  std::array<Collider*, 2> buffer{};
  EXPECT_FALSE(physics().Raycast({0.0f, 1.0f, 0.0f}, Vec3::zero));
  EXPECT_FALSE(physics().Raycast({0.0f, 1.0f, 0.0f}, Vec3::down, -1.0f));
  EXPECT_FALSE(physics().Raycast({0.0f, std::nanf(""), 0.0f}, Vec3::down));
  EXPECT_EQ(physics().OverlapSphereNonAlloc(Vec3::zero, -1.0f, buffer), 0);
  EXPECT_EQ(physics().OverlapSphereNonAlloc(Vec3::zero, 1.0f, std::span<Collider*>{}), 0);
}

TEST_F(PhysicsQueryTest, SphereCastStopsWhereTheSphereFirstTouches) {
  GameObject& ground = Ground();
  RaycastHit hit;
  ASSERT_TRUE(physics().SphereCast({1.0f, 5.0f, 2.0f}, 0.5f, {0.0f, -2.0f, 0.0f}, hit));
  // The distance is how far the centre travels, 5 - 0.5 = 4.5, while the point lies on the surface
  // that was touched. A limit of 4.4 therefore falls 0.1 short.
  EXPECT_NEAR(hit.distance, 4.5f, 2e-3f);
  EXPECT_NEAR(hit.point.y, 0.0f, 1e-4f);
  EXPECT_NEAR(hit.point.x, 1.0f, 1e-4f);
  EXPECT_EQ(hit.normal, Vec3::up);
  EXPECT_EQ(hit.collider.get(), ground.GetComponent<BoxCollider>());
  EXPECT_FALSE(physics().SphereCast({1.0f, 5.0f, 2.0f}, 0.5f, Vec3::down, hit, 4.4f));
}

TEST_F(PhysicsQueryTest, SphereCastMeetsWhatARayAlongItsCentrePasses) {
  // A post whose near edge is 0.4 m beside the path: the ray passes it, a sphere of radius 0.5
  // touches that edge when 0.3 m short of its face.
  GameObject& post = Object("Post", {0.6f, 0.0f, 5.0f});
  AddBox(post, {0.4f, 4.0f, 0.4f});
  GameObject& wall = Object("Wall", {0.0f, 0.0f, 9.0f});
  AddBox(wall, {4.0f, 4.0f, 0.4f});
  RaycastHit hit;
  ASSERT_TRUE(physics().Raycast(Vec3::zero, Vec3::forward, hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "Wall");
  ASSERT_TRUE(physics().SphereCast(Vec3::zero, 0.5f, Vec3::forward, hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "Post");
  // At the touch the edge is 0.4 to the side and 0.5 from the centre, so it is sqrt(0.25 - 0.16) =
  // 0.3 ahead: 4.8 - 0.3 = 4.5.
  EXPECT_NEAR(hit.distance, 4.5f, 2e-3f);
  EXPECT_NEAR(hit.point.x, 0.4f, 1e-4f);
  EXPECT_NEAR(hit.point.z, 4.8f, 1e-4f);
}

TEST_F(PhysicsQueryTest, SphereCastSkipsWhatItStartsIn) {
  Ground();
  GameObject& volume = Object("Volume", {0.0f, 1.0f, 3.0f});
  AddBox(volume, Vec3::one).set_isTrigger(true);
  GameObject& block = Object("Block", {0.0f, 1.0f, 6.0f});
  AddBox(block, Vec3::one);
  RaycastHit hit;
  // Touching the ground from the start, the sphere rolls along it to the block; the trigger is
  // seen only when asked.
  ASSERT_TRUE(physics().SphereCast({0.0f, 0.5f, 0.0f}, 0.5f, Vec3::forward, hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "Block");
  // The block's near face is at z = 5.5 and the sphere stops one radius before it.
  EXPECT_NEAR(hit.distance, 5.0f, 2e-3f);
  ASSERT_TRUE(physics().SphereCast({0.0f, 0.5f, 0.0f}, 0.5f, Vec3::forward, hit, Mathf::Infinity, kAllLayers,
                                   QueryTriggerInteraction::Collide));
  EXPECT_EQ(hit.collider->gameObject().name(), "Volume");
  // Ending just before the block gives no hit at all, so the ground touched from the start is not
  // reported as a fallback.
  EXPECT_FALSE(physics().SphereCast({0.0f, 0.5f, 0.0f}, 0.5f, Vec3::forward, hit, 4.9f));
}

// From y = 2 a good cast of this sphere meets the ground after 1.5 metres. Each call spoils one
// argument, and the query must return false rather than a hit worked out from it.
TEST_F(PhysicsQueryTest, BadSphereCastsFindNothing) {
  Ground();
  RaycastHit hit;
  EXPECT_FALSE(physics().SphereCast({0.0f, 2.0f, 0.0f}, 0.5f, Vec3::zero, hit));
  EXPECT_FALSE(physics().SphereCast({0.0f, 2.0f, 0.0f}, -0.5f, Vec3::down, hit));
  EXPECT_FALSE(physics().SphereCast({0.0f, 2.0f, 0.0f}, std::nanf(""), Vec3::down, hit));
  EXPECT_FALSE(physics().SphereCast({0.0f, 2.0f, 0.0f}, 0.5f, Vec3::down, hit, -1.0f));
  EXPECT_FALSE(physics().SphereCast({0.0f, std::nanf(""), 0.0f}, 0.5f, Vec3::down, hit));
}

// --- exact shape geometry --------------------------------------------------------------------

struct RayCase {
  const char* name;
  detail::WorldShape shape;
  Vec3 origin;
  Vec3 direction;
  // When false, the distance and normal of the case are not compared and are just fillers.
  bool hits;
  float distance;
  Vec3 normal;
};

class ShapeRayTest : public ::testing::TestWithParam<RayCase> {};

TEST_P(ShapeRayTest, FindsTheFirstEntry) {
  const RayCase& c = GetParam();
  float distance = 0.0f;
  Vec3 normal;
  // The direction is normalised here, before the call, unlike in the world queries above.
  ASSERT_EQ(detail::Raycast(c.shape, c.origin, c.direction.normalized(), 100.0f, distance, normal), c.hits);
  if (!c.hits) return;
  EXPECT_NEAR(distance, c.distance, 1e-4f);
  EXPECT_EQ(normal, c.normal);
}

detail::WorldShape Box(Vec3 half, Vec3 center = Vec3::zero, Quat rotation = Quat::identity) {
  return {{detail::ShapeKind::Box, half, 0.0f, 0.0f, 1}, center, rotation};
}
detail::WorldShape Sphere(float radius, Vec3 center = Vec3::zero) {
  return {{detail::ShapeKind::Sphere, {}, radius, 0.0f, 1}, center, Quat::identity};
}
// The half height covers the straight part without the caps: a radius of 0.5 and a half height of
// 1 reach 1.5 from the centre along the axis.
detail::WorldShape Capsule(float radius, float halfHeight, int axis, Vec3 center = Vec3::zero) {
  return {{detail::ShapeKind::Capsule, {}, radius, halfHeight, axis}, center, Quat::identity};
}

// Straight at the face whose normal is the box's own left, turned with it.
RayCase TurnedBoxFace() {
  const Quat turn = Quat::Euler(0, 45, 0);
  const Vec3 face = turn * Vec3::left;
  // The ray starts 5 out along the turned normal and meets the face 1 from the centre, after 4. If
  // the rotation were ignored it would run into the box's edge instead, after about 3.59.
  return {"TurnedBox", Box({1, 1, 1}, Vec3::zero, turn), face * 5.0f, -face, true, 4.0f, face};
}

// A ray that starts inside a shape is a miss, as in the world queries. CapsuleInside starts at y =
// 1.2, above the straight part but still within the upper cap, so the caps must count as inside
// too.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ShapeRayTest,
    ::testing::Values(RayCase{"BoxFace", Box({1, 1, 1}), {-5, 0.5f, 0}, Vec3::right, true, 4.0f, Vec3::left},
                      TurnedBoxFace(), RayCase{"BoxMissed", Box({1, 1, 1}), {-5, 1.5f, 0}, Vec3::right, false, 0, {}},
                      RayCase{"BoxBehind", Box({1, 1, 1}), {5, 0, 0}, Vec3::right, false, 0, {}},
                      RayCase{"SphereFront", Sphere(2, {0, 0, 10}), Vec3::zero, Vec3::forward, true, 8.0f, Vec3::back},
                      RayCase{"SphereInside", Sphere(2), Vec3::zero, Vec3::forward, false, 0, {}},
                      RayCase{
                          "CapsuleSide", Capsule(0.5f, 1.0f, 1), {-3, 0.5f, 0}, Vec3::right, true, 2.5f, Vec3::left},
                      RayCase{"CapsuleCap", Capsule(0.5f, 1.0f, 1), {0, 5, 0}, Vec3::down, true, 3.5f, Vec3::up},
                      RayCase{"CapsuleAlongX", Capsule(0.5f, 1.0f, 0), {5, 0, 0}, Vec3::left, true, 3.5f, Vec3::right},
                      RayCase{"CapsuleInside", Capsule(0.5f, 1.0f, 1), {0, 1.2f, 0}, Vec3::up, false, 0, {}}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// The nearest point of the segment is its middle, over the corner. Measuring from its ends alone
// would give too large a distance. The second segment runs through the box and must give exactly
// 0.
TEST(ShapeGeometryTest, SegmentDistanceToABoxIsExact) {
  const detail::WorldShape box = Box({1, 1, 1}, Vec3::zero, Quat::Euler(0, 0, 45));
  // A horizontal segment above the box's upper corner, which sits at y = sqrt(2).
  EXPECT_NEAR(detail::DistanceTo(box, {-3, 2, 0}, {3, 2, 0}), 2.0f - std::sqrt(2.0f), 1e-4f);
  EXPECT_EQ(detail::DistanceTo(box, {-3, 0, 0}, {3, 0, 0}), 0.0f);
}

// A point outside is moved onto the surface and a point inside comes back unchanged. The capsule's
// answer is 1 + 0.5 up its axis, and the sphere's is 2 + 1 along z.
TEST(ShapeGeometryTest, ClosestPointStaysOnTheSurfaceOrAtAnInsidePoint) {
  EXPECT_EQ(detail::ClosestPoint(Box({1, 1, 1}), {3, 0.5f, 0}), (Vec3{1, 0.5f, 0}));
  EXPECT_EQ(detail::ClosestPoint(Box({1, 1, 1}), {0.2f, 0.5f, 0}), (Vec3{0.2f, 0.5f, 0}));
  EXPECT_EQ(detail::ClosestPoint(Capsule(0.5f, 1, 1), {0, 4, 0}), (Vec3{0, 1.5f, 0}));
  EXPECT_EQ(detail::ClosestPoint(Sphere(1, {0, 0, 2}), {0, 0, 5}), (Vec3{0, 0, 3}));
}

}  // namespace
}  // namespace lb::testing
