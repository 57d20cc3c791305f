#include <gtest/gtest.h>

#include <filesystem>
#include <string_view>

#include "navigation_fixture.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavigationComponents.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/resources/Resources.h"
#include "platform/scenes/SceneManager.h"

namespace {

using lb::NavMesh;
using lb::NavMeshAgent;
using lb::NavMeshHit;
using lb::Vec3;

class NavigationContentTest : public lb::testing::NavigationTest {
 protected:
  void SetUp() override {
    NavigationTest::SetUp();
    lb::RegisterPhysicsComponents(lb::ComponentRegistry::Current());
    lb::RegisterNavigationComponents(lb::ComponentRegistry::Current());
    lb::Resources::Current().SetContentRoot(std::filesystem::path(__FILE__).parent_path() / "fixtures");
  }

  // Loads a level of the fixture build and bakes it, as the scene load does.
  static void LoadLevel(std::string_view name) {
    auto loaded = lb::SceneManager::Current().LoadScene(name);
    ASSERT_TRUE(loaded) << loaded.error();
    navigation().BakeLoadedScenes();
  }

  static bool OnMesh(Vec3 p, float within = 0.3f) {
    NavMeshHit hit;
    return NavMesh::SamplePosition(p, hit, within, NavMesh::AllAreas);
  }
};

TEST_F(NavigationContentTest, LevelDataSetsTheAgentAndCarvesMarkedObstacles) {
  LoadLevel("LaneLevel");
  auto* agent = world().FindObjectOfType<NavMeshAgent>();
  ASSERT_NE(agent, nullptr);
  EXPECT_FLOAT_EQ(agent->speed, 5.0f);
  EXPECT_FLOAT_EQ(agent->stoppingDistance, 0.25f);
  EXPECT_FALSE(agent->autoBraking);
  EXPECT_FLOAT_EQ(agent->angularSpeed, 120.0f);  // default kept
  EXPECT_TRUE(agent->isOnNavMesh());

  EXPECT_FALSE(OnMesh({-1, 0, 0}));  // the brick under the marked wall
  EXPECT_TRUE(OnMesh({1, 0, 0}));    // the way past it
  ASSERT_TRUE(agent->SetDestination({0, 0, 10}));
  EXPECT_EQ(agent->pathStatus(), lb::NavMeshPathStatus::PathComplete);
  EXPECT_GT(StepUntil([&] { return Arrived(*agent); }, 60 * 10), 0);
}

TEST_F(NavigationContentTest, ASecondLevelLoadReplacesTheMesh) {
  LoadLevel("LaneLevel");
  EXPECT_TRUE(OnMesh({0, 0, -10}));
  LoadLevel("IslandLevel");
  EXPECT_FALSE(OnMesh({0, 0, -10}, 1.0f));
  EXPECT_TRUE(OnMesh({40, 0, 0}));
}

// Handlers of a finished load place agents and ask for paths, so the mesh must already be there.
TEST_F(NavigationContentTest, TheLoadBakesBeforeItsLoadedHandlersRun) {
  bool meshSeen = false;
  bool agentPlaced = false;
  lb::Disposable onLoaded = lb::SceneManager::Current().sceneLoaded().Subscribe([&](lb::Scene&, lb::LoadSceneMode) {
    meshSeen = OnMesh({1, 0, 0});
    const auto* agent = world().FindObjectOfType<NavMeshAgent>();
    agentPlaced = agent != nullptr && agent->isOnNavMesh();
  });
  navigation();  // made after that handler subscribed, and still first to hear of the load
  auto loaded = lb::SceneManager::Current().LoadScene("LaneLevel");
  ASSERT_TRUE(loaded) << loaded.error();
  EXPECT_TRUE(meshSeen);
  EXPECT_TRUE(agentPlaced);
}

}  // namespace
