/*
 * Feeds JSON scene text through parsing, building and waking, then checks what reaches the physics
 * components or what the error says. The fixture's Load joins the three stages, and the first one
 * that fails hands back its problems in place of objects. SetUp puts the physics types into the
 * current registry before a test body runs, since the text refers to components by type name. Bad
 * values end in one of two ways: a broken field makes Load fail with a message, while a negative
 * drag loads, is logged and becomes zero.
 */
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "physics_fixture.h"
#include "platform/data/BlueprintReader.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/HierarchyBuilder.h"
#include "platform/log/Log.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/resources/Resources.h"

namespace lb::testing {
namespace {

class PhysicsDataTest : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    RegisterPhysicsComponents(ComponentRegistry::Current());
  }
  // Wake comes after BuildDormant has returned for the whole text, so no object wakes while a
  // later one is still unbuilt. Tests index the returned roots in the order of the "objects" list.
  static Result<std::vector<GameObject*>> Load(std::string_view text) {
    auto& resources = Resources::Current();
    auto blueprint = ParseScene(text, "Level0.json", resources.content());
    if (!blueprint) return blueprint.problems();
    auto built = BuildDormant(blueprint->roots, world().activeScene(), resources.content());
    if (!built) return built.problems();
    Wake(*built);
    return built->roots;
  }
};

// Player spells its constraints as names and Ball gives the number 116, which is 64 + 32 + 16 + 4;
// both must end as the same flags. Ball's centre gives x alone, and y and z stay 0.
TEST_F(PhysicsDataTest, LevelDataSetsEveryPhysicsField) {
  auto loaded = Load(R"({"objects": [
    {"name": "Player", "position": [0, 3, 0], "components": [
      {"type": "Rigidbody", "mass": 70, "drag": 0.5, "angularDrag": 1, "useGravity": false, "isKinematic": true,
       "constraints": ["FreezePositionY", "FreezeRotation"]},
      {"type": "CapsuleCollider", "center": [0, 1, 0], "radius": 0.3, "height": 1.8, "direction": 2,
       "isTrigger": true}]},
    {"name": "Wall", "components": [{"type": "BoxCollider", "size": [4, 2, 0.5]}]},
    {"name": "Ball", "components": [{"type": "SphereCollider", "radius": 0.2, "center": {"x": 1}},
                                    {"type": "Rigidbody", "constraints": 116}]}]})");
  ASSERT_TRUE(loaded) << loaded.error();
  auto& body = *(*loaded)[0]->GetComponent<Rigidbody>();
  EXPECT_FLOAT_EQ(body.mass(), 70.0f);
  EXPECT_FLOAT_EQ(body.drag(), 0.5f);
  EXPECT_FLOAT_EQ(body.angularDrag(), 1.0f);
  EXPECT_FALSE(body.useGravity());
  EXPECT_TRUE(body.isKinematic());
  EXPECT_EQ(body.constraints(), RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
  auto& capsule = *(*loaded)[0]->GetComponent<CapsuleCollider>();
  EXPECT_EQ(capsule.center(), (Vec3{0, 1, 0}));
  EXPECT_FLOAT_EQ(capsule.radius(), 0.3f);
  EXPECT_FLOAT_EQ(capsule.height(), 1.8f);
  EXPECT_EQ(capsule.direction(), 2);
  EXPECT_TRUE(capsule.isTrigger());
  EXPECT_EQ((*loaded)[1]->GetComponent<BoxCollider>()->size(), (Vec3{4, 2, 0.5f}));
  auto& sphere = *(*loaded)[2]->GetComponent<SphereCollider>();
  EXPECT_FLOAT_EQ(sphere.radius(), 0.2f);
  EXPECT_EQ(sphere.center(), (Vec3{1, 0, 0}));
  EXPECT_EQ(sphere.attachedRigidbody(), (*loaded)[2]->GetComponent<Rigidbody>());
  EXPECT_EQ((*loaded)[2]->GetComponent<Rigidbody>()->constraints(),
            RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
  // Ball's sphere starts at x = 0.8 and Player's capsule is a trigger far above, so a hit within
  // 0.1 of the origin can come from the wall alone.
  EXPECT_TRUE(physics().CheckSphere({0, 0, 0}, 0.1f));  // the wall is in the simulation
}

struct BadField {
  // Becomes part of the test's name, so GoogleTest needs it unique within the table and free of
  // spaces.
  const char* name;
  // A whole JSON object, pasted in as the sole entry of the component list.
  const char* component;
  // A fragment to look for in the error, not its full text.
  const char* message;
};

class PhysicsBadFieldTest : public PhysicsDataTest, public ::testing::WithParamInterface<BadField> {};

TEST_P(PhysicsBadFieldTest, IsReportedWithItsPlace) {
  const BadField& c = GetParam();
  auto loaded = Load(std::string(R"({"objects": [{"name": "Thing", "components": [)") + c.component + "]}]}");
  ASSERT_FALSE(loaded);
  EXPECT_NE(loaded.error().find("Thing"), std::string::npos) << loaded.error();
  EXPECT_NE(loaded.error().find(c.message), std::string::npos) << loaded.error();
}

// Positions in messages count from 0: the 3 in the constraint list is reported as constraints[1],
// the -2 in the box size as size[1].
INSTANTIATE_TEST_SUITE_P(
    Fields, PhysicsBadFieldTest,
    ::testing::Values(
        BadField{"UnknownConstraint", R"({"type": "Rigidbody", "constraints": "FreezeEverything"})",
                 "unknown constraint \"FreezeEverything\""},
        BadField{"ConstraintBitsOutOfRange", R"({"type": "Rigidbody", "constraints": 1})", "no constraint"},
        BadField{"ConstraintListEntry", R"({"type": "Rigidbody", "constraints": ["FreezeRotation", 3]})",
                 "constraints[1]"},
        BadField{"MassNotANumber", R"({"type": "Rigidbody", "mass": "heavy"})", "expected a number"},
        BadField{"MassZero", R"({"type": "Rigidbody", "mass": 0})", "Rigidbody.mass: 0 is outside [0.001, 100000]"},
        BadField{"NegativeRadius", R"({"type": "CapsuleCollider", "radius": -0.5})",
                 "CapsuleCollider.radius: -0.5 is outside [0, 1000]"},
        BadField{"NegativeBoxSize", R"({"type": "BoxCollider", "size": [1, -2, 1]})",
                 "BoxCollider.size[1]: -2 is outside [0, 1000]"},
        BadField{"NoSuchAxis", R"({"type": "CapsuleCollider", "direction": 3})",
                 "CapsuleCollider.direction: 3 is outside [0, 2]"},
        BadField{"UnknownField", R"({"type": "SphereCollider", "diameter": 2})", "diameter"}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// Masses, sizes and axes are held to their ranges when read; what has no range is corrected.
TEST_F(PhysicsDataTest, OutOfRangeValuesAreReportedAndCorrectedWhenEnabled) {
  // Has to exist before Load, because the drag is corrected and logged while Load wakes the
  // object.
  LogCapture log;
  auto loaded = Load(R"({"objects": [{"name": "Odd", "components": [{"type": "Rigidbody", "drag": -1}]}]})");
  ASSERT_TRUE(loaded) << loaded.error();
  auto& body = *(*loaded)[0]->GetComponent<Rigidbody>();
  EXPECT_EQ(body.drag(), 0.0f);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Rigidbody on \"Odd\": drag is -1"));
  Simulate(5);  // and the simulation runs on
}

}  // namespace
}  // namespace lb::testing
