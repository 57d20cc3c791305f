/*
 * Fills a world with colliders and checks which of them the gathering turns into bake boxes, with
 * what kind, centre and size. Colliders on the Ground layer become ground, and those under an
 * enabled obstacle marker become obstacles. The objects are set up completely first, because the
 * gathering reads the world as it stands when called.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "navigation_fixture.h"
#include "platform/navigation/NavMeshColliderSource.h"
#include "platform/navigation/NavMeshObstacle.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/resources/Resources.h"
#include "platform/scenes/LayerMask.h"

namespace {

using lb::BoxCollider;
using lb::CapsuleCollider;
using lb::GameObject;
using lb::NavMeshSourceKind;
using lb::Near;
using lb::SphereCollider;

class NavMeshColliderSourceTest : public lb::testing::NavigationTest {
 protected:
  void SetUp() override {
    NavigationTest::SetUp();
    // The fixture build names the layers, "Ground" among them.
    lb::Resources::Current().SetContentRoot(std::filesystem::path(__FILE__).parent_path() / "fixtures");
  }

  // The layer is looked up by name, so the content root that defines it must be set first, as
  // SetUp does.
  static GameObject& GroundObject(const char* name, lb::Vec3 position) {
    GameObject& object = world().CreateGameObject(name);
    object.set_layer(lb::LayerMask::NameToLayer("Ground"));
    object.transform().set_position(position);
    return object;
  }
};

TEST_F(NavMeshColliderSourceTest, GathersStaticGroundAndMarkedObstaclesOnly) {
  GameObject& floor = GroundObject("Floor", {0, -0.5f, 0});
  // The scale doubles the collider's width to 20, giving a half extent of 10 in x but 5 in z.
  floor.transform().set_localScale({2, 1, 1});
  floor.AddComponent<BoxCollider>().set_size({10, 1, 10});

  // This object and the next three are each left out for a reason of their own: a rigidbody, a
  // trigger, a disabled collider, and the wrong layer.
  GroundObject("Crate", {3, 0.5f, 0}).AddComponent<lb::Rigidbody>().gameObject().AddComponent<BoxCollider>();
  GroundObject("Pad", {0, 0, 3}).AddComponent<BoxCollider>().set_isTrigger(true);
  GroundObject("Switched off", {0, 0, -3}).AddComponent<BoxCollider>().set_enabled(false);
  world().CreateGameObject("Decoration").AddComponent<BoxCollider>();  // not on Ground

  GameObject& wall = world().CreateGameObject("Wall");
  // The marker sits on the parent and the collider on a child that is not on Ground, so the marker
  // has to work down the hierarchy and without the layer.
  wall.AddComponent<lb::NavMeshObstacle>();
  GameObject& stone = world().CreateGameObject("Stone");
  stone.transform().SetParent(&wall.transform());
  stone.transform().set_position({-3, 0.5f, 2});
  stone.AddComponent<SphereCollider>().set_radius(0.75f);

  GameObject& log = GroundObject("Log", {4, 0.3f, 4});
  auto& capsule = log.AddComponent<CapsuleCollider>();
  capsule.set_radius(0.3f);
  capsule.set_height(3.0f);
  // Direction 2 lays the capsule along z, so its height of 3 becomes the half extent of 1.5 there.
  capsule.set_direction(2);

  lb::NavMeshBuildSource source;
  lb::GatherNavMeshSource(world(), source);
  // Three of the seven colliders remain, and the indexes below follow the order of creation:
  // floor, stone, log.
  ASSERT_EQ(source.boxes.size(), 3u);
  EXPECT_EQ(source.boxes[0].kind, NavMeshSourceKind::Ground);
  EXPECT_TRUE(Near(source.boxes[0].center, {0, -0.5f, 0}));
  EXPECT_TRUE(Near(source.boxes[0].halfExtents, {10, 0.5f, 5}));  // scaled with its object
  EXPECT_EQ(source.boxes[1].kind, NavMeshSourceKind::Obstacle);
  EXPECT_TRUE(Near(source.boxes[1].center, {-3, 0.5f, 2}));
  // A sphere is taken as the cube around it, with its radius as each half extent.
  EXPECT_TRUE(Near(source.boxes[1].halfExtents, {0.75f, 0.75f, 0.75f}));
  EXPECT_EQ(source.boxes[2].kind, NavMeshSourceKind::Ground);
  EXPECT_TRUE(Near(source.boxes[2].halfExtents, {0.3f, 0.3f, 1.5f}));
}

TEST_F(NavMeshColliderSourceTest, ADisabledMarkerMarksNothing) {
  GameObject& rock = GroundObject("Rock", {0, 0.5f, 0});
  rock.AddComponent<BoxCollider>();
  // With its marker off the rock is not dropped; being on Ground, it counts as ground again.
  rock.AddComponent<lb::NavMeshObstacle>().set_enabled(false);
  lb::NavMeshBuildSource source;
  lb::GatherNavMeshSource(world(), source);
  ASSERT_EQ(source.boxes.size(), 1u);
  EXPECT_EQ(source.boxes[0].kind, NavMeshSourceKind::Ground);
}

}  // namespace
