/*
 * Checks StageManager in small levels built for each test: the order of stages, the racers it
 * collects, moves from stage to stage, colour matching, random positions and loading from level
 * text. The fixture counts the end events published on KelMessageBus, so a test compares both the
 * manager's answers and what was announced. Most tests add stages and racers first and call
 * Manager() last, because the manager works with what it finds when it is created. A racer added
 * later counts as unknown to it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "../platform/navigation/navigation_fixture.h"
#include "SceneText.h"
#include "core/EventManager.h"
#include "core/KelMessageBus.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/log/Log.h"
#include "platform/random/Random.h"
#include "platform/rx/Disposable.h"
#include "platform/rx/MessageBroker.h"
#include "race/ColorRegistryContainer.h"
#include "race/RaceComponents.h"
#include "race/StageComponents.h"
#include "race/StageManager.h"
#include "race_fixture.h"

namespace lb::game {

// Stand-in for the bots layer's class, which the end event names.
namespace {

using lb::testing::RaceTest;

using lb::GameObject;

// A Pass without destructibles. The tests compare passes by address, so it needs no content.
class TestPass : public Pass {
 public:
  std::vector<lb::Ref<Destructible>> GetSolidDestructibles() const override { return {}; }
};
class TestPlayer : public PlayerInputBase {
 public:
  void DisableInteractiveController() override {}
};
class TestCanon : public CanonControllerBase {};

// World, event counters and builders shared by the tests. The builders put objects into the
// current world, so a test that restarts the world must build its level again.
class StageTest : public RaceTest {
 protected:
  // Also called by hand inside a test to start over, so it resets the counters as well as the
  // subscriptions.
  void SetUp() override {
    RaceTest::SetUp();
    subscriptions_.Clear();
    playerEnds_ = 0;
    botEnds_.clear();
    world().CreateGameObject("Registries").AddComponent<ColorRegistryContainer>();
    KelMessageBus::OnEvent<EventManager::OnPlayerReachedEnd>()
        .Subscribe([this](const auto&) { ++playerEnds_; })
        .AddTo(subscriptions_);
    KelMessageBus::OnEvent<EventManager::OnBotReachedEnd>()
        .Subscribe([this](const EventManager::OnBotReachedEnd& e) { botEnds_.push_back(e.bot); })
        .AddTo(subscriptions_);
  }
  // The handlers capture this fixture, so they are dropped first and nothing published during the
  // base teardown reaches the counters.
  void TearDown() override {
    subscriptions_.Clear();
    RaceTest::TearDown();
  }

  // Builds an object with one component of type T, used for passes and cannons as well as racers.
  // With nullopt the object gets no ColorType at all, which is how the tests make a pass or cannon
  // that is shared by all colours.
  template <class T>
  static T& Racer(std::optional<ColorObj> color, const std::string& name) {
    GameObject& object = world().CreateGameObject(name);
    // Added before T, so the colour is already set when T joins the object.
    if (color) object.AddComponent<ColorType>().type = *color;
    return object.AddComponent<T>();
  }
  // The index is set after the component is added, so the manager has to be created later to sort
  // by it.
  static Stage& AddStage(int index, lb::Vec3 position = lb::Vec3::zero) {
    GameObject& object = world().CreateGameObject("Stage" + std::to_string(index));
    object.transform().set_position(position);
    Stage& stage = object.AddComponent<Stage>();
    stage.stageData.index = index;
    return stage;
  }
  // The first call creates the manager and so fixes what it collects; later calls return the same
  // one. The dereference relies on Instance() being set as soon as the component is added.
  static StageManager& Manager() {
    if (!StageManager::Instance()) world().CreateGameObject("Stages").AddComponent<StageManager>();
    return *StageManager::Instance();
  }

  lb::CompositeDisposable subscriptions_;
  int playerEnds_ = 0;
  std::vector<lb::Ref<BotInput>> botEnds_;
};

// The stages are created in the order 2, 0, 1, so creation order cannot pass for index order.
TEST_F(StageTest, CollectsStagesSortedByIndexAndEveryRacerAtTheStart) {
  Stage& two = AddStage(2);
  Stage& zero = AddStage(0);
  Stage& one = AddStage(1);
  TestPlayer& player = Racer<TestPlayer>(ColorObj::Blue, "Player");
  BotInput& bot = Racer<BotInput>(ColorObj::Pink, "Bot");
  StageManager& manager = Manager();

  // An assertion, because the lines below index into the list.
  ASSERT_EQ(manager.Stages().size(), 3u);
  EXPECT_EQ(manager.Stages()[0].get(), &zero);
  EXPECT_EQ(manager.Stages()[1].get(), &one);
  EXPECT_EQ(manager.Stages()[2].get(), &two);
  EXPECT_EQ(manager.playerInput.get(), &player);
  EXPECT_EQ(manager.botInputToStageIndex.size(), 1u);
  EXPECT_EQ(manager.BotStageIndex(bot), 0);
  EXPECT_EQ(manager.PlayerStageIndex(), 0);
  // Nothing here sets a size, so this is the default; the test on random positions relies on it.
  EXPECT_EQ(manager.StageSize(), (lb::Vec3{10, 10, 10}));
}

// The referee may switch the brains off before the manager wakes, depending on file order.
TEST_F(StageTest, CollectsBotsWhoseBrainIsOffButNotBotsOnInactiveObjects) {
  AddStage(0);
  BotInput& off = Racer<BotInput>(ColorObj::Pink, "SwitchedOff");
  // Here the component is off on an active object; the next bot is the opposite, an enabled
  // component on an inactive object.
  off.set_enabled(false);
  BotInput& benched = Racer<BotInput>(ColorObj::Green, "Benched");
  benched.gameObject().SetActive(false);
  StageManager& manager = Manager();

  EXPECT_EQ(manager.botInputToStageIndex.size(), 1u);
  EXPECT_EQ(manager.BotStageIndex(off), 0);
}

TEST_F(StageTest, RacersAnnounceTheEndOnReachingTheLastStageAndNeverPassIt) {
  struct Case {
    int stages;
    std::vector<int> positions;  // after each move
    std::vector<int> ends;       // end events so far, after each move
  };
  // With one stage the racers start on the last one, so both moves announce the end and the
  // position stays 0. With three, the moves lead to 1, 2 and 2: the second announces the end on
  // arrival, and the third announces it again without moving.
  const Case cases[] = {{1, {0, 0}, {1, 2}}, {3, {1, 2, 2}, {0, 1, 2}}};
  for (const Case& c : cases) {
    // Gives each case a fresh world. The pair keeps the calls balanced, since the test framework
    // runs its own SetUp before the test and TearDown after it.
    TearDown();
    SetUp();
    for (int i = 0; i < c.stages; ++i) AddStage(i);
    Racer<TestPlayer>(std::nullopt, "Player");
    BotInput& bot = Racer<BotInput>(std::nullopt, "Bot");
    BotInput& other = Racer<BotInput>(std::nullopt, "Other");
    StageManager& manager = Manager();
    for (std::size_t move = 0; move < c.positions.size(); ++move) {
      manager.PlayerMovesToNextStage();
      manager.BotMovesToNextStage(bot);
      EXPECT_EQ(manager.PlayerStageIndex(), c.positions[move]) << c.stages << " stages, move " << move;
      EXPECT_EQ(manager.BotStageIndex(bot), c.positions[move]) << c.stages << " stages, move " << move;
      EXPECT_EQ(playerEnds_, c.ends[move]);
      ASSERT_EQ(botEnds_.size(), static_cast<std::size_t>(c.ends[move]));
      // After the first move of the three-stage case there is no event yet, and back() on an empty
      // vector is undefined.
      if (!botEnds_.empty()) {
        EXPECT_EQ(botEnds_.back().get(), &bot);
      }
    }
    // This bot was not moved, so its index shows that positions are kept for each bot separately.
    EXPECT_EQ(manager.BotStageIndex(other), 0);
  }
}

// The blue player and the pink bot walk through four stages: shared items, one item for each
// colour, pink items alone, and none. Without a match the manager returns null.
TEST_F(StageTest, PassesAndCannonsGoToTheRacerOfTheirColour) {
  Stage& shared = AddStage(0);
  Stage& perColour = AddStage(1);
  Stage& foreign = AddStage(2);
  Stage& empty = AddStage(3);
  TestPass& sharedPass = Racer<TestPass>(std::nullopt, "SharedPass");
  TestCanon& sharedCanon = Racer<TestCanon>(std::nullopt, "SharedCanon");
  TestPass& bluePass = Racer<TestPass>(ColorObj::Blue, "BluePass");
  TestPass& pinkPass = Racer<TestPass>(ColorObj::Pink, "PinkPass");
  TestCanon& blueCanon = Racer<TestCanon>(ColorObj::Blue, "BlueCanon");
  TestCanon& pinkCanon = Racer<TestCanon>(ColorObj::Pink, "PinkCanon");
  shared.stageData.passes = {&sharedPass};
  shared.stageData.canons = {&sharedCanon};
  perColour.stageData.passes = {&bluePass, &pinkPass};
  perColour.stageData.canons = {&blueCanon, &pinkCanon};
  foreign.stageData.passes = {&pinkPass};
  foreign.stageData.canons = {&pinkCanon};
  (void)empty;
  Racer<TestPlayer>(ColorObj::Blue, "Player");
  BotInput& bot = Racer<BotInput>(ColorObj::Pink, "Bot");
  StageManager& manager = Manager();

  EXPECT_EQ(manager.GetPlayerPass(), &sharedPass);
  EXPECT_EQ(manager.GetPlayerCanonController(), &sharedCanon);
  EXPECT_EQ(manager.GetPass(bot), &sharedPass);
  EXPECT_EQ(manager.GetCanonController(bot), &sharedCanon);

  manager.PlayerMovesToNextStage();
  manager.BotMovesToNextStage(bot);
  EXPECT_EQ(manager.GetPlayerPass(), &bluePass);
  EXPECT_EQ(manager.GetPlayerCanonController(), &blueCanon);
  EXPECT_EQ(manager.GetPass(bot), &pinkPass);
  EXPECT_EQ(manager.GetCanonController(bot), &pinkCanon);

  // On the third stage everything is pink, so the player gets null while the bot still finds its
  // pass.
  manager.PlayerMovesToNextStage();
  manager.BotMovesToNextStage(bot);
  EXPECT_EQ(manager.GetPlayerPass(), nullptr);
  EXPECT_EQ(manager.GetPlayerCanonController(), nullptr);
  EXPECT_EQ(manager.GetPass(bot), &pinkPass);

  manager.PlayerMovesToNextStage();
  manager.BotMovesToNextStage(bot);
  EXPECT_EQ(manager.GetPlayerPass(), nullptr);
  EXPECT_EQ(manager.GetCanonController(bot), nullptr);
}

// Blue matches both the shared and the blue pass, so the choice is ambiguous: the manager logs an
// error and returns null instead of picking one.
TEST_F(StageTest, SharedAndColouredPassesOnOneStageAreReportedAsBadData) {
  Stage& stage = AddStage(0);
  TestPass& sharedPass = Racer<TestPass>(std::nullopt, "SharedPass");
  TestPass& bluePass = Racer<TestPass>(ColorObj::Blue, "BluePass");
  stage.stageData.passes = {&sharedPass, &bluePass};
  Racer<TestPlayer>(ColorObj::Blue, "Player");
  BotInput& bot = Racer<BotInput>(ColorObj::Pink, "Bot");
  StageManager& manager = Manager();

  lb::LogCapture log;
  EXPECT_EQ(manager.GetPlayerPass(), nullptr);
  EXPECT_TRUE(log.Contains(lb::LogLevel::Error, "more than one pass matches Player"));
  EXPECT_EQ(manager.GetPass(bot), &sharedPass);  // only the shared one matches pink
}

TEST_F(StageTest, ABotTheManagerDidNotCollectIsAnErrorNotACrash) {
  AddStage(0);
  AddStage(1);
  StageManager& manager = Manager();
  // Created after the manager, so it is missing from botInputToStageIndex.
  BotInput& late = Racer<BotInput>(std::nullopt, "LateBot");
  // A position away from the stages at the origin, so the fallback to the bot's own place can be
  // told from a stage centre.
  late.transform().set_position({3, 0, 4});

  lb::LogCapture log;
  manager.BotMovesToNextStage(late);
  EXPECT_EQ(manager.GetPass(late), nullptr);
  EXPECT_EQ(manager.GetCanonController(late), nullptr);
  EXPECT_EQ(manager.GetRandomPositionOnStage(late), (lb::Vec3{3, 0, 4}));
  EXPECT_EQ(manager.BotStageIndex(late), -1);
  // Five calls above, one error from each.
  EXPECT_EQ(log.Count(lb::LogLevel::Error, "bot LateBot was not in the level"), 5u);
  EXPECT_TRUE(botEnds_.empty());
  // Asking about an unknown bot must not add an entry for it.
  EXPECT_TRUE(manager.botInputToStageIndex.empty());
}

TEST_F(StageTest, RandomPositionLiesOnTheMeshAroundTheBotsStage) {
  const lb::Vec3 first{0, 0, 0};
  const lb::Vec3 second{30, 0, 0};
  lb::NavMeshBuildSource ground;
  lb::testing::AddFloor(ground, 80, 20, {15, 0, 0});
  ASSERT_TRUE(world().Service<lb::NavigationService>().Bake(ground));
  AddStage(0, first);
  AddStage(1, second);
  AddStage(2, {60, 0, 0});
  BotInput& bot = Racer<BotInput>(std::nullopt, "Bot");
  StageManager& manager = Manager();
  // A fixed seed gives the same points on every run.
  lb::Random::InitState(7);

  for (const lb::Vec3 centre : {first, second}) {
    for (int i = 0; i < 50; ++i) {
      const lb::Vec3 point = manager.GetRandomPositionOnStage(bot);
      // With the default size the limit is 5 + 10 = 15 m. The two centres lie 30 m apart, so
      // points drawn around the wrong stage would not pass.
      EXPECT_LE((point - centre).magnitude(), 5.0f + manager.StageSize().y) << i;
      EXPECT_NEAR(point.y, 0.0f, 0.3f) << i;
    }
    manager.BotMovesToNextStage(bot);
  }
}

TEST_F(StageTest, StagesReadTheirDataFromLevelFiles) {
  auto& registry = lb::ComponentRegistry::Current();
  // The loader finds component types by name, so they are registered before the text is loaded.
  // TestPass is local to this file and has to be added by hand, with Pass named as its base
  // because the stage refers to it as one.
  RegisterRaceComponents(registry);
  RegisterStageComponents(registry);
  registry.Register<TestPass>("TestPass").Extends<Pass>();
  // The manager comes first: it still finds the stages listed after it.
  auto roots = lb::testing::LoadSceneText(R"({"objects": [
    {"name": "Stages", "components": [{"type": "StageManager", "stageSize": [4, 2, 4]}]},
    {"name": "Gate", "components": [{"type": "TestPass"}]},
    {"name": "Late", "components": [{"type": "Stage", "stageData": {"index": 1}}]},
    {"name": "Start", "components": [{"type": "Stage", "stageData": {"index": 0, "passes": [{"ref": "Gate"}]}}]}]})");
  // The message is evaluated on failure alone, so error() is not called on a successful load.
  ASSERT_TRUE(roots) << roots.error();
  StageManager& manager = *StageManager::Instance();
  ASSERT_EQ(manager.Stages().size(), 2u);
  // "Start" is listed after "Late" but has the lower index.
  EXPECT_EQ(manager.Stages()[0]->gameObject().name(), "Start");
  EXPECT_EQ(manager.StageSize(), (lb::Vec3{4, 2, 4}));
  const StageData start = manager.Stages()[0]->Data();
  ASSERT_EQ(start.passes.size(), 1u);
  EXPECT_EQ(start.passes[0]->gameObject().name(), "Gate");
  // A stage that leaves out the passes key gets an empty list.
  EXPECT_TRUE(manager.Stages()[1]->Data().passes.empty());
}

}  // namespace

}  // namespace lb::game
