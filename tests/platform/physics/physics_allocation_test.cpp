#include <gtest/gtest.h>

#include <array>

#include "AllocationCounter.h"
#include "PhysicsTest.h"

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

}  // namespace
}  // namespace lb::testing
