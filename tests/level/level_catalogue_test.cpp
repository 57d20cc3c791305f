/*
 * Checks how LumLevelLoadService turns the scene list of a build into level entries. The
 * parameterised cases choose a content fixture, call Construct by hand and compare the complete
 * list, before any frame has run. Two further tests cover a level number that is too large and the
 * choice between two scenes with the same number.
 */
#include <string>
#include <vector>

#include "level_flow_fixture.h"

namespace lb::game {

namespace {

using lb::testing::LevelFlowTest;

// Each expected entry lists build index, level number, name and path. For example {6, 3, "Level3",
// ...} is level 3 at build index 6.
struct CatalogueCase {
  const char* fixture;
  std::vector<LumLevelScene> expected;
};

// gtest finds this by argument lookup and prints the fixture name in failure messages instead of
// the raw bytes of the struct.
void PrintTo(const CatalogueCase& c, std::ostream* out) { *out << c.fixture; }

class LevelCatalogueTest : public LevelFlowTest, public ::testing::WithParamInterface<CatalogueCase> {};

TEST_P(LevelCatalogueTest, ListsTheScenesNamedLevelAndANumberInBuildOrder) {
  UseContent(GetParam().fixture);
  auto& service = world().CreateGameObject("LevelFlow").AddComponent<LumLevelLoadService>();

  service.Construct(LumLevelInfoService::Instance());

  EXPECT_EQ(service.LevelScenes(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    BuildLists, LevelCatalogueTest,
    ::testing::Values(CatalogueCase{"three_levels",
                                    {{1, 0, "Level0", "scenes/Level0.json"},
                                     {2, 1, "Level1", "scenes/Level1.json"},
                                     {3, 2, "Level2", "scenes/Level2.json"}}},
                      // Leading zeros read as the number; a prefix before "Level" is allowed; a number seen
                      // twice keeps both entries; lower case, a trailing letter and no digits are no levels.
                      CatalogueCase{"odd_names",
                                    {{1, 7, "Level007", "scenes/Level007.json"},
                                     {2, 3, "BonusLevel3", "scenes/BonusLevel3.json"},
                                     {6, 3, "Level3", "scenes/extra/Level3.json"},
                                     {8, 12, "Level12", "scenes/Level12.json"}}},
                      CatalogueCase{"no_levels", {}}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.fixture); });

// 99999999999 is above the 32-bit maximum of 2147483647, so that scene is dropped with an error.
// The usable scenes of the same fixture are still listed, as the case above shows.
TEST_F(LevelFlowTest, ANumberTooLargeForALevelIsLeftOutWithAnError) {
  UseContent("odd_names");
  auto& service = world().CreateGameObject("LevelFlow").AddComponent<LumLevelLoadService>();

  service.Construct(LumLevelInfoService::Instance());

  EXPECT_TRUE(log_.Contains(lb::LogLevel::Error,
                            "LumLevelLoadService: scene 'scenes/Level99999999999.json' is left out of the levels: "
                            "its level number is not a 32-bit integer"));
}

TEST_F(LevelFlowTest, TheFirstSceneOfALevelNumberIsTheOneLoaded) {
  UseContent("odd_names");
  LumLevelLoadService& service = StartFlowInCode();

  // Level 3 is catalogued twice, at build indexes 2 and 6. The lower build index wins, which is
  // BonusLevel3.
  service.LoadLevel(3);
  FinishLoads();

  EXPECT_EQ(world().activeScene().path(), "scenes/BonusLevel3.json");
}

}  // namespace

}  // namespace lb::game
