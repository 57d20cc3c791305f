/*
 * Checks how scenes are listed, loaded, replaced and dropped, by making requests to the scene
 * manager and stepping frames by hand. Component callbacks and load notifications all append to
 * the static list Recorder::events, so a test clears that list, acts, and compares the whole
 * sequence. LoadScene acts within the call, whereas LoadSceneAsync returns an operation that stays
 * unfinished until a later StepFrames. The fixture folder beside this source supplies four scenes,
 * among them one that cannot be loaded; tests refer to them by index or name, so its build list
 * and the expectations must change together.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "platform/data/content_fixture.h"
#include "platform/log/Log.h"
#include "platform/scenes/LayerMask.h"
#include "platform/scenes/SceneManager.h"

namespace lb::testing {
namespace {

using Events = std::vector<std::string>;

const char* ModeName(LoadSceneMode mode) { return mode == LoadSceneMode::Single ? "Single" : "Additive"; }

// Records the notifications among the handlers' events, so that one list shows the whole order.
class SceneTest : public ContentTest {
 protected:
  void SetUp() override {
    ContentTest::SetUp();
    Resources::Current().SetContentRoot(std::filesystem::path(__FILE__).parent_path() / "fixtures");
    // The returned handles are kept in members because a Disposable ends its subscription when it
    // is destroyed; a discarded one would leave the list without any "loaded" lines.
    loaded_ = scenes().sceneLoaded().Subscribe([](Scene& scene, LoadSceneMode mode) {
      Recorder::events.push_back("loaded " + scene.name() + " " + ModeName(mode));
    });
    unloaded_ = scenes().sceneUnloaded().Subscribe(
        [](const SceneInfo& scene) { Recorder::events.push_back("unloaded " + scene.name()); });
  }
  static SceneManager& scenes() { return SceneManager::Current(); }

  // The boot scene loaded and through its first frame, with the events so far forgotten.
  void StartWithBoot() {
    // ASSERT_TRUE returns from the enclosing function, which is why this helper returns void and
    // checks the load itself.
    auto boot = scenes().LoadScene("Boot");
    ASSERT_TRUE(boot) << boot.error();
    // A component's Start comes with a frame and not with LoadScene, so without this step boot's
    // Start would turn up in the events a test compares later.
    StepFrames(1);
    Recorder::events.clear();
  }
  static bool IsLoaded(const std::string& name) {
    for (const Scene* scene : world().loadedScenes())
      if (scene->name() == name) return true;
    return false;
  }

  Disposable loaded_;
  Disposable unloaded_;
};

TEST_F(SceneTest, BuildListAnswersByIndexPathAndName) {
  EXPECT_EQ(scenes().sceneCountInBuildSettings(), 4);
  EXPECT_EQ(scenes().GetScenePathByBuildIndex(1), "scenes/Level0.json");
  // Four scenes have indexes 0 to 3, so 4 is the first one past the end. Out-of-range indexes on
  // both sides give an empty path, not an error.
  EXPECT_EQ(scenes().GetScenePathByBuildIndex(4), "");
  EXPECT_EQ(scenes().GetScenePathByBuildIndex(-1), "");
  EXPECT_EQ(scenes().GetBuildIndexByScenePath("scenes/Level1.json"), 2);
  // The bare name, without folder and extension, finds the same entry as the full path.
  EXPECT_EQ(scenes().GetBuildIndexByScenePath("Level1"), 2);
  EXPECT_EQ(scenes().GetBuildIndexByScenePath("Level9"), -1);
}

TEST_F(SceneTest, LayersComeFromTheBuildList) {
  EXPECT_EQ(LayerMask::NameToLayer("Ground"), 5);
  EXPECT_EQ(LayerMask::NameToLayer("Nope"), -1);
  EXPECT_EQ(LayerMask::LayerToName(5), "Ground");
  EXPECT_EQ(LayerMask::LayerToName(31), "");
  // A mask has one bit per layer number: Ground is 5 and Bot is 8, so the result is 32 + 256 =
  // 288.
  EXPECT_EQ(LayerMask::GetMask({"Ground", "Bot"}), (1 << 5) | (1 << 8));
  LogCapture log;
  // An unknown name adds no bit. Since 0 is also a valid mask, the warning is the sign that tells
  // a typing error from an empty request.
  EXPECT_EQ(LayerMask::GetMask({"Grond"}), 0);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Grond"));
}

TEST_F(SceneTest, BackgroundSingleLoadCompletesOnTheNextFrameInOrder) {
  StartWithBoot();
  auto operation = scenes().LoadSceneAsync("Level0");
  operation->OnCompleted([](SceneLoadOperation&) { Recorder::events.push_back("completed"); });
  EXPECT_FALSE(operation->isDone());
  EXPECT_EQ(operation->progress(), 0.0f);
  // The request alone must not disturb the running scene: boot is neither disabled nor destroyed
  // until the frame is stepped.
  EXPECT_TRUE(Recorder::events.empty());

  StepFrames(1);
  // The old scene is torn down and reported before the new one wakes. Subscribers of sceneLoaded
  // hear of the scene before the operation's own callback does, and both run before Start, so they
  // can still set up objects that have woken but not started.
  EXPECT_EQ(Recorder::events, (Events{"OnDisable boot", "OnDestroy boot", "unloaded Boot", "Awake level0",
                                      "OnEnable level0", "loaded Level0 Single", "completed", "Start level0"}));
  ASSERT_TRUE(operation->isDone());
  EXPECT_TRUE(operation->succeeded());
  EXPECT_EQ(operation->progress(), 1.0f);
  ASSERT_NE(operation->scene(), nullptr);
  EXPECT_EQ(operation->scene()->buildIndex(), 1);
  EXPECT_EQ(&world().activeScene(), operation->scene());
  EXPECT_FALSE(IsLoaded("Boot"));
  // The level clock restarts with the load while the overall clock keeps running from the boot
  // scene's frame.
  EXPECT_EQ(world().time().timeSinceLevelLoad(), 0.0f);
  EXPECT_GT(world().time().time(), 0.0f);
}

TEST_F(SceneTest, AdditiveLoadKeepsTheOtherScenesAndTheActiveOne) {
  StartWithBoot();
  // Taken before the load, so that the last check compares the identity of the scene and not just
  // its name.
  Scene* boot = &world().activeScene();
  auto operation = scenes().LoadSceneAsync(1, LoadSceneMode::Additive);
  StepFrames(1);
  // No OnDisable, OnDestroy or "unloaded" line appears, which is how the list shows that boot was
  // left alone.
  EXPECT_EQ(Recorder::events, (Events{"Awake level0", "OnEnable level0", "loaded Level0 Additive", "Start level0"}));
  EXPECT_TRUE(operation->succeeded());
  EXPECT_TRUE(IsLoaded("Boot"));
  EXPECT_EQ(&world().activeScene(), boot);
}

// Asks for a load from within Update. The null check makes it a single request; without it each
// further frame would queue another Level0.
struct Requester : Component {
  std::shared_ptr<SceneLoadOperation> operation;
  void Update() override {
    if (!operation) operation = SceneManager::Current().LoadSceneAsync("Level0", LoadSceneMode::Additive);
  }
};

TEST_F(SceneTest, RequestsMadeDuringAFrameCompleteOnTheNextOne) {
  auto& requester = world().CreateGameObject("Requester").AddComponent<Requester>();
  // This frame runs Update, which makes the request; the operation is finished in the frame after
  // it.
  StepFrames(1);
  ASSERT_TRUE(requester.operation);
  EXPECT_FALSE(requester.operation->isDone());
  StepFrames(1);
  EXPECT_TRUE(requester.operation->isDone());

  // Also from inside a loaded notification, which runs in the loading phase itself.
  std::shared_ptr<SceneLoadOperation> next;
  auto chain = scenes().sceneLoaded().Subscribe([&](Scene& scene, LoadSceneMode) {
    // The name check matters because this subscription stays alive for the rest of the test: the
    // Level1 loads also raise sceneLoaded and would otherwise ask for yet another load.
    if (scene.name() == "Boot") next = scenes().LoadSceneAsync("Level1", LoadSceneMode::Additive);
  });
  scenes().LoadSceneAsync("Boot", LoadSceneMode::Additive);
  // This frame loads Boot, whose notification requests Level1. That request has to wait for the
  // next step even though the loading phase is still running.
  StepFrames(1);
  ASSERT_TRUE(next);
  EXPECT_FALSE(next->isDone());
  StepFrames(1);
  EXPECT_TRUE(next->isDone());

  // And from the frame's start, where clicks on the user interface are handled.
  std::shared_ptr<SceneLoadOperation> clicked;
  auto click = world().AddHook(FramePhase::FrameStart, 100, [&] {
    if (!clicked) clicked = scenes().LoadSceneAsync("Level1", LoadSceneMode::Additive);
  });
  StepFrames(1);
  ASSERT_TRUE(clicked);
  EXPECT_FALSE(clicked->isDone());
  StepFrames(1);
  EXPECT_TRUE(clicked->isDone());
  // The hook captures local variables by reference, so it must be gone before they go out of
  // scope.
  world().RemoveHook(click);
}

// A second Single request does not cancel the first. Frame one finishes Level0, and frame two
// finishes Level1 and thereby replaces Level0.
TEST_F(SceneTest, BackgroundLoadsCompleteOnePerFrameInRequestOrder) {
  auto first = scenes().LoadSceneAsync("Level0");
  auto second = scenes().LoadSceneAsync("Level1");
  StepFrames(1);
  EXPECT_TRUE(first->isDone());
  EXPECT_FALSE(second->isDone());
  StepFrames(1);
  EXPECT_TRUE(second->isDone());
  EXPECT_EQ(world().activeScene().name(), "Level1");
  EXPECT_FALSE(IsLoaded("Level0"));
}

TEST_F(SceneTest, PersistentObjectsSurviveSingleLoads) {
  StartWithBoot();
  GameObject& keeper = world().CreateGameObject("Keeper");
  keeper.AddComponent<Recorder>().tag = "keeper";
  world().DontDestroyOnLoad(keeper);
  Ref<GameObject> kept = &keeper;
  // Clears what making the keeper recorded. Its Start is still due, because no frame has run since
  // it was created.
  Recorder::events.clear();

  ASSERT_TRUE(scenes().LoadScene("Level0"));
  StepFrames(1);
  ASSERT_TRUE(kept);
  EXPECT_TRUE(kept->activeInHierarchy());
  Events keeperEvents;
  for (const auto& event : Recorder::events)
    if (event.find("keeper") != std::string::npos) keeperEvents.push_back(event);
  // The one line is the Start that was pending when the scene changed, so a persistent object also
  // keeps its place in the start order of the next frame.
  EXPECT_EQ(keeperEvents, (Events{"Start keeper"}));  // neither disabled nor destroyed
  EXPECT_EQ(world().FindGameObject("Boot"), nullptr);
}

TEST_F(SceneTest, ReloadingASceneReplacesItWithAFreshCopy) {
  ASSERT_TRUE(scenes().LoadScene("Level0"));
  std::vector<int> unloadedIndices;
  // Subscribed after the first load, so that just the unloading caused by the reload is collected.
  auto watch = scenes().sceneUnloaded().Subscribe(
      [&](const SceneInfo& scene) { unloadedIndices.push_back(scene.buildIndex()); });
  Recorder::events.clear();
  ASSERT_TRUE(scenes().LoadScene(1));
  // No frame is stepped between the two loads, so the first copy goes without having started and
  // no Start line is expected. The scene being loaded is not spared for having the same name: the
  // old copy is destroyed before the new one wakes.
  EXPECT_EQ(Recorder::events, (Events{"OnDisable level0", "OnDestroy level0", "unloaded Level0", "Awake level0",
                                      "OnEnable level0", "loaded Level0 Single"}));
  EXPECT_EQ(unloadedIndices, (std::vector<int>{1}));
}

TEST_F(SceneTest, FailedLoadIsLoggedAndKeepsTheCurrentScene) {
  StartWithBoot();
  LogCapture log;
  auto operation = scenes().LoadSceneAsync("Broken");
  StepFrames(1);
  ASSERT_TRUE(operation->isDone());
  EXPECT_FALSE(operation->succeeded());
  EXPECT_EQ(operation->scene(), nullptr);
  // Names the file, the object and the faulty type. It is searched for as a part of the text, so
  // the message may have more around it.
  const std::string problem = R"(scenes/Broken.json: object "Bad": unknown component type "Nope")";
  EXPECT_NE(operation->problems().ToString().find(problem), std::string::npos) << operation->problems().ToString();
  EXPECT_TRUE(log.Contains(LogLevel::Error, problem));
  // An empty list proves that the problem is found before boot is touched: a load that tore down
  // first and failed afterwards would leave OnDisable and OnDestroy here.
  EXPECT_TRUE(Recorder::events.empty());
  EXPECT_EQ(world().activeScene().name(), "Boot");
  EXPECT_NE(world().FindGameObject("Boot"), nullptr);
  EXPECT_FALSE(IsLoaded("Broken"));
}

TEST_F(SceneTest, SceneOutsideTheBuildListFailsOnTheNextFrame) {
  auto operation = scenes().LoadSceneAsync(7);
  // A request that cannot succeed still reports its failure with the next frame, so callers can
  // treat good and bad requests alike.
  EXPECT_FALSE(operation->isDone());
  StepFrames(1);
  ASSERT_TRUE(operation->isDone());
  EXPECT_NE(operation->problems().ToString().find("no scene at build index 7 (the build list has 4)"),
            std::string::npos);

  auto byName = scenes().LoadSceneAsync("Level9");
  StepFrames(1);
  EXPECT_NE(byName->problems().ToString().find(R"(scene "Level9" is not in the build list)"), std::string::npos);
}

TEST_F(SceneTest, CheckBuildListsTheProblemsOfEveryScene) {
  const Problems problems = scenes().CheckBuild();
  ASSERT_EQ(problems.size(), 1u) << problems.ToString();
  EXPECT_NE(problems.lines()[0].find("Broken.json"), std::string::npos);
  // "Bad" is the object in the broken scene; the check must report on it without putting it into
  // the world.
  EXPECT_EQ(world().FindGameObject("Bad"), nullptr);
}

// Based on EngineTest, since it needs another content root and none of the recording.
TEST_F(EngineTest, BuildListMayBeEmpty) {
  Resources::Current().SetContentRoot(std::filesystem::path(__FILE__).parent_path() / "empty_fixtures");
  SceneManager& scenes = SceneManager::Current();
  EXPECT_EQ(scenes.sceneCountInBuildSettings(), 0);
  EXPECT_EQ(scenes.GetScenePathByBuildIndex(0), "");
  // Layer names can be looked up even when there are no scenes.
  EXPECT_EQ(LayerMask::NameToLayer("Destructible"), 10);
  EXPECT_TRUE(scenes.CheckBuild().empty());
  // Index 0 is the lowest a list can have, yet it is out of range here and has to fail like any
  // other.
  auto operation = scenes.LoadSceneAsync(0);
  StepFrames(1);
  EXPECT_TRUE(operation->isDone());
  EXPECT_FALSE(operation->succeeded());
}

TEST_F(SceneTest, IdleFramesAllocateNothing) {
  StartWithBoot();
  StepFrames(2);  // settle
  // Ten frames are counted, so that an allocation made just now and then has a chance to show as
  // well.
  EXPECT_EQ(CountAllocations([] { StepFrames(10); }), 0u);
}

// World::Reset ends the signal while the handle is still held. The handle must then report itself
// inactive, and disposing it must not reach for the signal that has gone.
TEST_F(EngineTest, SubscriptionMayOutliveItsSignal) {
  Disposable subscription = SceneManager::Current().sceneLoaded().Subscribe([](Scene&, LoadSceneMode) {});
  World::Reset();
  EXPECT_FALSE(subscription.active());
  subscription.Dispose();
}

}  // namespace
}  // namespace lb::testing
