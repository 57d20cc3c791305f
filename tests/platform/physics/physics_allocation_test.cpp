#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "AllocationCounter.h"
#include "physics_fixture.h"

namespace lb::testing {
namespace {

class PhysicsAllocationTest : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    Ground(kGroundLayer);
    for (int i = 0; i < 25; ++i)
      Ball("Ball", {static_cast<float>(i % 5) * 1.5f - 3.0f, 0.6f, static_cast<float>(i / 5) * 1.5f - 3.0f});
    GameObject& character = Object("Character", {6.0f, 1.0f, 0.0f});
    character.AddComponent<CapsuleCollider>().set_center({0.0f, 0.1f, 0.0f});
    character.AddComponent<Rigidbody>().set_constraints(RigidbodyConstraints::FreezeRotation);
  }
};

TEST_F(PhysicsAllocationTest, StepWithSettlingBodiesAllocatesNothing) {
  Simulate(60);  // at rest but still awake
  EXPECT_NO_ALLOCATIONS(physics().Simulate(kStep));
}

TEST_F(PhysicsAllocationTest, StepWithSleepingBodiesAllocatesNothing) {
  Simulate(300);
  EXPECT_NO_ALLOCATIONS(physics().Simulate(kStep); physics().Simulate(kStep));
}

TEST_F(PhysicsAllocationTest, RayCastAllocatesNothing) {
  Simulate(5);
  RaycastHit hit;
  physics().Raycast({0.0f, 10.0f, 0.0f}, Vec3::down, hit, Mathf::Infinity, 1 << kGroundLayer);
  EXPECT_NO_ALLOCATIONS(physics().Raycast({0.0f, 10.0f, 0.0f}, Vec3::down, hit, Mathf::Infinity, 1 << kGroundLayer));
  EXPECT_NO_ALLOCATIONS(physics().Raycast({-10.0f, 0.6f, -3.0f}, Vec3::right, hit));
}

TEST_F(PhysicsAllocationTest, OverlapQueriesAllocateNothing) {
  Simulate(5);
  std::array<Collider*, 10> buffer{};
  physics().OverlapSphereNonAlloc(Vec3::zero, 25.0f, buffer);
  EXPECT_NO_ALLOCATIONS(physics().OverlapSphereNonAlloc(Vec3::zero, 25.0f, buffer));
  EXPECT_NO_ALLOCATIONS(physics().CheckCapsule({6.0f, 1.0f, 0.0f}, {6.0f, -0.1f, 0.0f}, 0.3f, 1 << kGroundLayer));
}

// A pooled copy switched off and on again, as pools and cannons do at every shot: once it has
// been switched on once, its records and Bullet objects are reused.
TEST_F(PhysicsAllocationTest, SwitchingABodyOffAndOnAgainAllocatesNothing) {
  GameObject& bomb = Ball("Bomb", {0.0f, 5.0f, 8.0f});
  GameObject& trigger = Object("Trigger", {4.0f, 0.5f, 8.0f});
  AddSphere(trigger, 0.3f).set_isTrigger(true);
  Simulate(2);
  for (GameObject* object : {&bomb, &trigger}) {
    SCOPED_TRACE(object->name());
    object->SetActive(false);
    Simulate(1);
    object->SetActive(true);
    Simulate(1);
    EXPECT_NO_ALLOCATIONS(object->SetActive(false); physics().Simulate(kStep); object->SetActive(true);
                          physics().Simulate(kStep));
  }
}

// Pooled copies made at load are switched off before any step: the first time one is switched
// on in play (a cannon's ball), its collider joins its body without allocating. A body made
// switched off and prepared (a wall piece's) is likewise switched on without allocating.
TEST_F(PhysicsAllocationTest, BodiesMadeAtLoadAndFirstSwitchedOnInPlayAllocateNothing) {
  GameObject& pooled = Ball("Pooled", {0.0f, 5.0f, 8.0f});
  pooled.SetActive(false);
  GameObject& piece = Object("Piece", {3.0f, 5.0f, 8.0f});
  auto made = std::make_unique<Rigidbody>();
  made->set_enabled(false);
  auto& body = static_cast<Rigidbody&>(piece.AddComponent(std::move(made)));
  body.PrepareRecord();
  // Room and blocks freed by copies gone, as the engine holds them after a level's load.
  GameObject& gone = Ball("Gone", {6.0f, 5.0f, 8.0f});
  GameObject& goneToo = Ball("GoneToo", {9.0f, 5.0f, 8.0f});
  Simulate(1);
  Destroy(gone);
  Destroy(goneToo);
  Simulate(2);
  EXPECT_NO_ALLOCATIONS(pooled.SetActive(true); physics().Simulate(kStep));
  EXPECT_NO_ALLOCATIONS(body.set_enabled(true); physics().Simulate(kStep));
  EXPECT_LT(body.velocity().y, 0.0f) << "the prepared body falls";
}

// A pop-in or shrink tween changes a collider's size every step.
TEST_F(PhysicsAllocationTest, ACollidersSizeChangingEveryStepAllocatesNothing) {
  GameObject& trigger = Object("Trigger", {4.0f, 0.5f, 8.0f});
  AddSphere(trigger, 0.3f).set_isTrigger(true);
  GameObject& bomb = Ball("Bomb", {0.0f, 5.0f, 8.0f});
  Simulate(2);
  // Up and down again: the first time round, Bullet's pair lists grow once to what they need.
  int step = 0;
  float scale = 0.0f;
  auto resize = [&] {
    scale = 0.2f + 0.05f * static_cast<float>(step++ % 20);
    trigger.transform().set_localScale(Vec3::one * scale);
    bomb.transform().set_localScale(Vec3::one * (1.5f - scale));
    physics().Simulate(kStep);
  };
  for (int i = 0; i < 20; ++i) resize();
  std::size_t allocations = 0;
  for (int i = 0; i < 20; ++i) allocations += CountAllocations(resize);
  EXPECT_EQ(allocations, 0u);
  EXPECT_NEAR(trigger.GetComponent<SphereCollider>()->bounds().extents.x, 0.3f * scale, 1e-5f);
}
}  // namespace
}  // namespace lb::testing
