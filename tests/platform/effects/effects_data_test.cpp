/*
 * Checks that the mesh, particle and line components can be set up from level data and that bad
 * values are reported with the field or asset at fault. Each test gets a content folder of its own
 * on disk, holding a build file and one red material, and points the resources at it before any
 * text is loaded. One test sets many fields and reads them back; a table of small mistakes covers
 * the errors.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "SceneText.h"
#include "engine_fixture.h"
#include "platform/data/BlueprintReader.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/HierarchyBuilder.h"
#include "platform/effects/EffectsComponents.h"
#include "platform/effects/LineRenderer.h"
#include "platform/effects/Mesh.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/effects/Renderer.h"
#include "platform/resources/Resources.h"

namespace {

using lb::Rgba;
using lb::Vec3;

// A content root of its own with one material asset.
class EffectsDataTest : public lb::testing::EngineTest {
 protected:
  // The engine comes first, since the registry and resources used here are the current ones it
  // sets up. The effects types must be registered before a load can know their names, and the
  // files must exist before the content root is pointed at them.
  void SetUp() override {
    EngineTest::SetUp();
    lb::RegisterEffectsComponents(lb::ComponentRegistry::Current());
    // The process id keeps test processes running at the same time out of each other's folders.
    root_ = std::filesystem::temp_directory_path() / ("lb_effects_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root_ / "Resources" / "Materials");
    std::ofstream(root_ / "build.json") << R"({"scenes": [], "layers": ["Default"]})";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before anything reads it.
    std::ofstream(root_ / "Resources" / "Materials" / "Red.json") << R"({"type": "Material", "color": [1, 0, 0, 1]})";
    lb::Resources::Current().SetContentRoot(root_);
  }
  // The engine is taken down first, so the folder is still there for as long as the engine is.
  void TearDown() override {
    EngineTest::TearDown();
    std::filesystem::remove_all(root_);
  }

  static lb::Result<std::vector<lb::GameObject*>> Load(std::string_view text) {
    return lb::testing::LoadSceneText(text);
  }

  std::filesystem::path root_;
};

TEST_F(EffectsDataTest, LevelDataSetsEveryEffectsField) {
  auto loaded = Load(R"({"objects": [
    {"name": "Guard", "components": [
      {"type": "MeshFilter", "mesh": "Capsule", "size": [1, 0.5, 1]},
      {"type": "MeshRenderer", "material": {"asset": "Materials/Red"}}]},
    {"name": "Confetti", "components": [
      {"type": "ParticleSystem", "duration": 2, "loop": false, "playOnAwake": false, "burstCount": 12,
       "startLifetime": 1.5, "startSpeed": 3, "startSize": 0.2, "startColor": [1, 1, 0],
       "gravityModifier": 0.5, "shapeAngle": 30, "maxParticles": 64, "useUnscaledTime": true, "randomSeed": 9}]},
    {"name": "Trajectory", "components": [
      {"type": "LineRenderer", "positions": [[0, 0, 0], [0, 1, 2]], "startWidth": 0.2, "endWidth": 0.05,
       "startColor": [1, 1, 1, 1], "endColor": [1, 1, 1, 0], "useWorldSpace": true, "loop": false}]}]})");
  ASSERT_TRUE(loaded) << loaded.error();
  // The results stand in file order: Guard, Confetti, Trajectory.
  const auto& objects = *loaded;

  const auto* filter = objects[0]->GetComponent<lb::MeshFilter>();
  EXPECT_EQ(filter->primitive, lb::PrimitiveType::Capsule);
  // The size scales the shape: a height factor of 0.5 gives bounds 1 high, as the plain capsule is
  // 2 units high.
  EXPECT_EQ(filter->mesh().bounds.size(), (Vec3{1, 1, 1}));
  auto* renderer = objects[0]->GetComponent<lb::MeshRenderer>();
  ASSERT_NE(renderer->sharedMaterial(), nullptr);
  // The colour comes from the material file, so this also shows that the asset was found and read.
  EXPECT_EQ(renderer->color(), Rgba::red);
  EXPECT_EQ(renderer->sharedMaterial()->resourcePath(), "Materials/Red");

  const auto* confetti = objects[1]->GetComponent<lb::ParticleSystem>();
  EXPECT_FLOAT_EQ(confetti->duration, 2.0f);
  EXPECT_FALSE(confetti->loop);
  EXPECT_FALSE(confetti->isPlaying());  // playOnAwake was off
  EXPECT_EQ(confetti->burstCount, 12);
  // The file gives three numbers, and the missing alpha becomes 1.
  EXPECT_EQ(confetti->startColor, (Rgba{1, 1, 0, 1}));
  EXPECT_FLOAT_EQ(confetti->shapeAngle, 30.0f);
  EXPECT_EQ(confetti->maxParticles, 64);
  EXPECT_TRUE(confetti->useUnscaledTime);
  EXPECT_EQ(confetti->randomSeed, 9u);

  const auto* line = objects[2]->GetComponent<lb::LineRenderer>();
  // The list in the file sets the point count too; index 1 is the second point.
  EXPECT_EQ(line->positionCount(), 2);
  EXPECT_EQ(line->GetPosition(1), (Vec3{0, 1, 2}));
  EXPECT_FLOAT_EQ(line->startWidth, 0.2f);
  EXPECT_EQ(line->endColor, (Rgba{1, 1, 1, 0}));
}

// One mistake: the JSON of a single component, and a piece of text the error must contain.
struct BadEffectsData {
  const char* name;
  const char* component;
  const char* problem;
};
void PrintTo(const BadEffectsData& c, std::ostream* out) { *out << c.name; }

class EffectsDataProblems : public EffectsDataTest, public ::testing::WithParamInterface<BadEffectsData> {};

TEST_P(EffectsDataProblems, AreReportedWithTheirField) {
  // Wraps the row's component in the smallest scene that can hold it, one object named A.
  const std::string text = std::string(R"({"objects": [{"name": "A", "components": [)") + GetParam().component + "]}]}";
  auto loaded = Load(text);
  ASSERT_FALSE(loaded);
  EXPECT_NE(loaded.error().find(GetParam().problem), std::string::npos) << loaded.error();
}

// Three rows expect the type and field, while the missing material expects the asset path, since
// the field is well formed and only the file it names is absent. The bad point has two numbers
// instead of three.
INSTANTIATE_TEST_SUITE_P(
    Cases, EffectsDataProblems,
    ::testing::Values(
        BadEffectsData{"unknown_primitive", R"({"type": "MeshFilter", "mesh": "Torus"})", "MeshFilter.mesh"},
        BadEffectsData{"missing_material", R"({"type": "MeshRenderer", "material": {"asset": "Materials/Blue"}})",
                       "Materials/Blue"},
        BadEffectsData{"bad_colour", R"({"type": "ParticleSystem", "startColor": "red"})", "ParticleSystem.startColor"},
        BadEffectsData{"bad_point", R"({"type": "LineRenderer", "positions": [[0, 0]]})", "LineRenderer.positions"}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

}  // namespace
