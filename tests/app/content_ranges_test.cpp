/*
 * Feeds small hand-written scenes to lb::ParseScene and demands the exact error text for a
 * component field whose value is out of range or unknown. A table row supplies one component and
 * its expected problem; the test wraps the component in a fixed two-level scene, parses it and
 * compares the whole message. The fixture prepares what parsing depends on beforehand: the game's
 * component types in the current registry and a content root.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "app/GameComponents.h"
#include "engine_fixture.h"
#include "platform/data/BlueprintReader.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/resources/Resources.h"

namespace lb::game {

namespace {

// A problem of several lines carries the file and object prefix itself from its second line on,
// because the test puts the prefix before the first line only.
struct Unaffordable {
  const char* name;
  const char* component;  // written into a scene as one component of object "Stage1/Thing"
  const char* problem;    // after `Level0.json: object "Stage1/Thing": `
};
// GoogleTest finds this by argument-dependent lookup and shows the row's name where it would
// otherwise dump the bytes of three pointers.
void PrintTo(const Unaffordable& row, std::ostream* os) { *os << row.name; }

class ShippedFieldRanges : public lb::testing::EngineTest, public ::testing::WithParamInterface<Unaffordable> {
 protected:
  // The component types must be registered before a scene is parsed, and the content root must be
  // set because the test hands content() to ParseScene.
  void SetUp() override {
    EngineTest::SetUp();
    RegisterGameComponents(lb::ComponentRegistry::Current());
    lb::Resources::Current().SetContentRoot(std::filesystem::path(LB_SOURCE_DIR) / "assets");
  }
};

// What --check reports: counts, sizes, masses and indices that the game could not afford, or
// that only play would complain about, are problems of the file.
TEST_P(ShippedFieldRanges, RefuseWhatPlayCouldNotUse) {
  const Unaffordable& row = GetParam();
  // The nesting of Thing under Stage1 gives the path "Stage1/Thing" that the expected messages
  // name. The opening text leaves six brackets open, and the tail closes them in reverse order, so
  // row.component must be one complete JSON object.
  const std::string text =
      std::string(R"({"objects": [{"name": "Stage1", "children": [{"name": "Thing", "components": [)") + row.component +
      "]}]}]}";
  auto read = lb::ParseScene(text, "Level0.json", lb::Resources::Current().content());
  // An assertion rather than an expectation, since error() on the next line has a meaning only
  // when parsing failed.
  ASSERT_FALSE(read);
  // Equality instead of a substring search, so an additional problem, a missing one or changed
  // wording fails the row.
  EXPECT_EQ(read.error(), std::string("Level0.json: object \"Stage1/Thing\": ") + row.problem);
}

// Ranges include both ends, and vector parts are reported by index even when the scene spells them
// as x and y. MillionBalls breaks both axes and so expects two lines, [0] before [1], while
// HugeBallGrid has a valid 2 in second place and expects one. The row names become part of the
// test names, so they must be unique and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Fields, ShippedFieldRanges,
    ::testing::Values(
        Unaffordable{"HugeParticleBuffer", R"({"type": "ParticleSystem", "maxParticles": 2147483647})",
                     "ParticleSystem.maxParticles: 2147483647 is outside [0, 10000]"},
        Unaffordable{"HugeBurst", R"({"type": "ParticleSystem", "burstCount": 100000})",
                     "ParticleSystem.burstCount: 100000 is outside [0, 10000]"},
        Unaffordable{"HugeBallGrid", R"({"type": "StageCanonballSpawner", "canonBallSpawnSize": [2147483647, 2]})",
                     "StageCanonballSpawner.canonBallSpawnSize[0]: 2147483647 is outside [0, 32]"},
        Unaffordable{"MillionBalls",
                     R"({"type": "StageCanonballSpawner", "canonBallSpawnSize": {"x": 1000, "y": 1000}})",
                     "StageCanonballSpawner.canonBallSpawnSize[0]: 1000 is outside [0, 32]\n"
                     "Level0.json: object \"Stage1/Thing\": StageCanonballSpawner.canonBallSpawnSize[1]: 1000 is "
                     "outside [0, 32]"},
        Unaffordable{"NegativeGrid", R"({"type": "StageCanonballSpawner", "canonBallSpawnSize": [4, -6]})",
                     "StageCanonballSpawner.canonBallSpawnSize[1]: -6 is outside [0, 32]"},
        Unaffordable{"HugePool", R"({"type": "CanonController", "poolSize": 1000000})",
                     "CanonController.poolSize: 1000000 is outside [0, 200]"},
        Unaffordable{"HugeTrajectory", R"({"type": "DrawTrajectory", "lineSegmentCount": 50000000})",
                     "DrawTrajectory.lineSegmentCount: 50000000 is outside [0, 1000]"},
        Unaffordable{"NoColourOfThatNumber", R"({"type": "ColorType", "color": 99})",
                     "ColorType.color: unknown ColorObj 99 (one of Blue, Green, Pink, Purple, None)"},
        Unaffordable{"FarStageIndex", R"({"type": "Stage", "stageData": {"index": 2147483647}})",
                     "Stage.stageData: 2147483647 is outside [0, 99]"},
        Unaffordable{"NegativeHits", R"({"type": "DestructibleWall", "amountCanonballsToDestroyThisObject": -3})",
                     "DestructibleWall.amountCanonballsToDestroyThisObject: -3 is outside [1, 1000]"},
        Unaffordable{"NoHits", R"({"type": "DestructibleCharacter", "amountCanonballsToDestroyThisObject": 0})",
                     "DestructibleCharacter.amountCanonballsToDestroyThisObject: 0 is outside [1, 1000]"},
        Unaffordable{"NegativeBridge", R"({"type": "Bridge", "bridgeSize": [2, -6, 2]})",
                     "Bridge.bridgeSize[1]: -6 is outside [0, 1000]"},
        Unaffordable{"NegativeMass", R"({"type": "Rigidbody", "mass": -1})",
                     "Rigidbody.mass: -1 is outside [0.001, 100000]"},
        Unaffordable{"NegativeMeshSize", R"({"type": "MeshFilter", "size": [1, 1, -1]})",
                     "MeshFilter.size[2]: -1 is outside [0, 1000]"}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

}  // namespace

}  // namespace lb::game
