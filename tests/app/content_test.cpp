#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "GameWorld.h"
#include "analytics/LumLevelAnalyticsService.h"
#include "analytics/OrbrakAnalyticsEventsListener.h"
#include "app/ContentCheck.h"
#include "engine_fixture.h"
#include "level/LumAutoSaveService.h"
#include "level/LumLevelEndEventsListener.h"
#include "level/LumLevelInfoService.h"
#include "level/LumLevelLoadService.h"
#include "level/LumUserInfoService.h"
#include "platform/input/Screen.h"
#include "platform/navigation/NavigationService.h"
#include "platform/resources/Instantiate.h"
#include "platform/resources/Resources.h"
#include "platform/scene/GameObject.h"
#include "platform/scenes/SceneManager.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiLayout.h"
#include "race/StageManager.h"

namespace lb::game {

namespace {

using lb::testing::EndGame;
using lb::testing::StartFreshGame;

class GameContent : public lb::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The player's real preferences stay untouched.
    dataFolder_ = std::filesystem::temp_directory_path() / ("lanebreaker-content-" + std::to_string(::getpid()));
    StartFreshGame(dataFolder_);
    lb::Resources::Current().SetContentRoot(std::filesystem::path(LB_SOURCE_DIR) / "assets");
  }
  void TearDown() override {
    EngineTest::TearDown();
    EndGame();
    std::error_code ignored;
    std::filesystem::remove_all(dataFolder_, ignored);
  }
  std::filesystem::path dataFolder_;
};

// What --check reports: everything the game loads, from the build list on, reads clean, and every
// level lets its racers race.
TEST_F(GameContent, EverythingTheGameLoadsReadsClean) {
  const lb::Problems problems = CheckContent();
  for (const std::string& line : problems.lines()) ADD_FAILURE() << line;
  EXPECT_GE(lb::SceneManager::Current().sceneCountInBuildSettings(), 1);
  // Checked levels are unloaded again.
  EXPECT_EQ(world().FindObjectOfType<StageManager>(), nullptr);
}

// Each level's stored navigation mesh is what baking it now gives; when not, a level designer
// regenerates them as docs/level-format.md tells.
TEST_F(GameContent, EveryLevelShipsTheNavigationMeshItsBakeMakes) {
  lb::NavigationService& navigation = world().Service<lb::NavigationService>();
  for (int level = 1; level < lb::SceneManager::Current().sceneCountInBuildSettings(); ++level) {
    auto loaded = lb::SceneManager::Current().LoadScene(level);
    ASSERT_TRUE(loaded) << loaded.error();
    EXPECT_EQ(navigation.StoredMeshProblem(), "")
        << "regenerate the shipped navigation meshes: lanebreaker --check --assets assets";
  }
}

TEST_F(GameContent, StartSceneHoldsTheLevelFlowOnOneObjectAndTheCrossLevelServices) {
  auto boot = lb::SceneManager::Current().LoadScene(0);
  ASSERT_TRUE(boot) << boot.error();
  EXPECT_EQ((*boot)->name(), "Boot");
  lb::GameObject* flow = world().FindGameObject("LevelFlow");
  ASSERT_NE(flow, nullptr);
  EXPECT_NE(flow->GetComponent<LumLevelLoadService>(), nullptr);
  EXPECT_NE(flow->GetComponent<LumLevelEndEventsListener>(), nullptr);
  EXPECT_NE(world().FindObjectOfType<LumLevelInfoService>(), nullptr);
  EXPECT_NE(world().FindObjectOfType<LumUserInfoService>(), nullptr);
  EXPECT_NE(world().FindObjectOfType<LumAutoSaveService>(), nullptr);
  EXPECT_NE(world().FindObjectOfType<LumLevelAnalyticsService>(), nullptr);
  EXPECT_NE(world().FindObjectOfType<OrbrakAnalyticsEventsListener>(), nullptr);
}

// Every view of a level, shown or not, lies whole on the screen in any window shape: the
// canvas keeps its portrait layout in view instead of cutting its top and bottom off.
TEST_F(GameContent, TheLevelInterfaceStaysWholeOnScreensOfEveryShape) {
  struct Shape {
    int width, height;
  };
  for (const Shape shape :
       {Shape{720, 1280}, Shape{1280, 720}, Shape{1920, 1080}, Shape{720, 1600}, Shape{2560, 1080}}) {
    lb::Screen::SetSize(shape.width, shape.height);
    auto canvas = lb::Resources::Current().LoadTemplate("Prefabs/Level/Canvas");
    ASSERT_TRUE(canvas) << canvas.error();
    lb::GameObject* root = lb::Instantiate(lb::World::Current(), *canvas);
    ASSERT_NE(root, nullptr);
    std::vector<lb::RectTransform*> rects;
    root->GetComponentsInChildren(rects, true);
    ASSERT_GT(rects.size(), 5u);
    for (const lb::RectTransform* rect : rects) {
      const lb::Rect box = lb::ScreenRectOf(rect->gameObject());
      const std::string where =
          rect->gameObject().name() + " on " + std::to_string(shape.width) + "x" + std::to_string(shape.height);
      EXPECT_GE(box.x, -0.5f) << where;
      EXPECT_GE(box.y, -0.5f) << where;
      EXPECT_LE(box.x + box.width, static_cast<float>(shape.width) + 0.5f) << where;
      EXPECT_LE(box.y + box.height, static_cast<float>(shape.height) + 0.5f) << where;
    }
    world().Destroy(*root);
    StepFrames(1);
  }
}

}  // namespace

}  // namespace lb::game
