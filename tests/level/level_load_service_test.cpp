/*
 * Tests LumLevelLoadService through its visible effects: the active scene, the recorded events,
 * the log and the stored record. The first number of the record selects the level to load and
 * wraps, while the second goes on counting. Requests arrive over the message bus or by direct
 * call; the record is updated during the call, but the scene changes in a later frame, which is
 * why tests step frames before they look at it. The parameterised suites cover numbers, builds and
 * files for which no level can be loaded directly.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "level/LumAutoSaveService.h"
#include "level/LumUserInfoService.h"
#include "level_flow_fixture.h"
#include "platform/scenes/SceneManager.h"

namespace lb::game {

namespace {

using lb::LogLevel;
using lb::testing::LevelEventRecorder;
using lb::testing::LevelFlowTest;
using Events = std::vector<std::string>;

// Has to match the stored text exactly, with this key order and no spaces. Record(1, 4) gives
// {"CurrentLevelIndex":1,"FakeLevelIndex":4}.
std::string Record(int current, int fake) {
  return "{\"CurrentLevelIndex\":" + std::to_string(current) + ",\"FakeLevelIndex\":" + std::to_string(fake) + "}";
}

TEST_F(LevelFlowTest, AFreshInstallStoresAFreshRecordAndLoadsLevelZero) {
  UseContent("three_levels");
  // Created before Boot, so that the announcement of the very first level is recorded too.
  LevelEventRecorder recorder;

  Boot();
  FinishLoads();

  EXPECT_EQ(world().activeScene().name(), "Level0");
  EXPECT_EQ(recorder.events, Events{"OnLoad Level0 (level 0)"});  // the start scene is no level
  EXPECT_EQ(StoredLevelInfo(), Record(0, 0));
  // The flow object outlived the start scene; the rest of it is gone.
  lb::GameObject* flow = world().FindGameObject("LevelFlow");
  ASSERT_NE(flow, nullptr);
  EXPECT_NE(flow->GetComponent<LumLevelLoadService>(), nullptr);
  EXPECT_NE(flow->GetComponent<LumLevelEndEventsListener>(), nullptr);
  EXPECT_EQ(world().FindGameObject("Boot Camera"), nullptr);
}

TEST_F(LevelFlowTest, AnnouncementsFollowTheBackgroundLoadUnloadFirst) {
  UseContent("three_levels");
  Boot();
  FinishLoads();
  LevelEventRecorder recorder;

  KelMessageBus::Publish(LumLevelEvents::OnLoadNext());
  // A copy taken before any frame runs. It shows that the request alone announces nothing and that
  // both events arrive once the load completes.
  const Events duringRequest = recorder.events;
  StepFrames(1);

  EXPECT_EQ(duringRequest, Events{});
  EXPECT_EQ(recorder.events, (Events{"OnUnLoad Level0 (level 0)", "OnLoad Level1 (level 1)"}));
  EXPECT_EQ(world().activeScene().name(), "Level1");
}

TEST_F(LevelFlowTest, AdvancingWrapsAfterTheLastLevelWhileTheShownNumberGoesOn) {
  struct Step {
    std::string stored;
    std::string scene;
  };
  // The two numbers part at the third step: 2 + 1 = 3 equals the level count, so the first returns
  // to 0 while the second becomes 3.
  const std::vector<Step> steps = {
      {Record(1, 1), "Level1"}, {Record(2, 2), "Level2"}, {Record(0, 3), "Level0"}, {Record(1, 4), "Level1"}};
  UseContent("three_levels");
  Boot();
  FinishLoads();

  for (const Step& step : steps) {
    KelMessageBus::Publish(LumLevelEvents::OnLoadNext());
    FinishLoads();
    EXPECT_EQ(StoredLevelInfo(), step.stored);
    EXPECT_EQ(world().activeScene().name(), step.scene) << step.stored;
  }
}

TEST_F(LevelFlowTest, RestartReloadsTheSameLevelAndChangesNothingStored) {
  UseContent("three_levels");
  // The two numbers differ on purpose. The build has no level 4, so reloading by the second number
  // would not give Level1.
  StoreLevelInfo(Record(1, 4));
  Boot();
  FinishLoads();
  LevelEventRecorder recorder;

  KelMessageBus::Publish(LumLevelEvents::OnRestart());
  FinishLoads();

  EXPECT_EQ(recorder.events, (Events{"OnUnLoad Level1 (level 1)", "OnLoad Level1 (level 1)"}));
  EXPECT_EQ(StoredLevelInfo(), Record(1, 4));
}

// Each case starts from a first number that has no level in the build. The service loads the first
// catalogued level and stores its number, but leaves the second number alone: Record(7, 9) becomes
// Record(0, 9).
struct Fallback {
  const char* name;
  const char* fixture;
  std::string stored;  // empty: a fresh install
  std::string error;
  std::string scene;
  std::string storedAfter;
};

void PrintTo(const Fallback& c, std::ostream* out) { *out << c.name; }

class LevelFallbackTest : public LevelFlowTest, public ::testing::WithParamInterface<Fallback> {};

TEST_P(LevelFallbackTest, ANumberTheBuildLacksIsLoggedThenTheFirstLevelIsLoadedAndStored) {
  const Fallback& c = GetParam();
  UseContent(c.fixture);
  // Storing nothing at all keeps the fresh install case a store without a record, which differs
  // from one holding an empty text.
  if (!c.stored.empty()) StoreLevelInfo(c.stored);
  LevelEventRecorder recorder;

  StartFlowInCode();
  FinishLoads();

  EXPECT_EQ(log_.Count(LogLevel::Error, c.error), 1u);
  EXPECT_EQ(world().activeScene().name(), c.scene);
  // substr(5) drops the word "Level", so "Level2" yields "2". There is no OnUnLoad, because no
  // level was loaded before.
  EXPECT_EQ(recorder.events, Events{"OnLoad " + c.scene + " (level " + c.scene.substr(5) + ")"});
  EXPECT_EQ(StoredLevelInfo(), c.storedAfter);
}

// A fresh install asks for level 0, but from_level_two begins at 2, so the result is Record(2, 0).
// The three_levels build covers 0 to 2, which makes 3 the nearest missing number above and -1 the
// nearest below.
INSTANTIATE_TEST_SUITE_P(
    Numbers, LevelFallbackTest,
    ::testing::Values(Fallback{"FreshInstallWithoutALevelZero", "from_level_two", "",
                               "Couldn't load level at index '0' because of not found in level scenes indexes",
                               "Level2", Record(2, 0)},
                      Fallback{"OnePastTheLast", "three_levels", Record(3, 3),
                               "Couldn't load level at index '3' because of not found in level scenes indexes",
                               "Level0", Record(0, 3)},
                      Fallback{"FarPastTheLast", "three_levels", Record(7, 9),
                               "Couldn't load level at index '7' because of not found in level scenes indexes",
                               "Level0", Record(0, 9)},
                      Fallback{"Negative", "three_levels", Record(-1, 2),
                               "Couldn't load level at index '-1' because of not found in level scenes indexes",
                               "Level0", Record(0, 2)}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(LevelFlowTest, AdvancingPastTheLastLevelGoesToTheFirstCataloguedNumberNotZero) {
  struct Step {
    std::string stored;
    std::string scene;
  };
  // Levels 2, 3 and 4: past level 4 there is no level 5, and from level 2 the count (3) is reached.
  const std::vector<Step> steps = {{Record(2, 8), "Level2"}, {Record(2, 9), "Level2"}};
  UseContent("from_level_two");
  StoreLevelInfo(Record(4, 7));
  LumLevelLoadService& service = StartFlowInCode();
  FinishLoads();
  ASSERT_EQ(world().activeScene().name(), "Level4");

  // Level 3 exists, yet the second step does not go there: 2 + 1 = 3 reaches the count, which
  // wraps to the first catalogued level, 2. The second number rises regardless, from 7 to 8 and
  // then 9.
  for (const Step& step : steps) {
    service.LoadNextLevel();
    FinishLoads();
    EXPECT_EQ(StoredLevelInfo(), step.stored);
    EXPECT_EQ(world().activeScene().name(), step.scene) << step.stored;
  }
}

TEST_F(LevelFlowTest, ANumberAtTheTopOfTheRangeStaysThereInsteadOfOverflowing) {
  UseContent("three_levels");
  // 2147483647 is the largest 32-bit signed integer, and adding one would be undefined behaviour
  // in C++. The second number therefore stays put while the first still wraps from 2 to 0.
  StoreLevelInfo(Record(2, 2147483647));
  LumLevelLoadService& service = StartFlowInCode();

  service.LoadNextLevel();

  // Read without stepping a frame, since the record is written during LoadNextLevel and does not
  // wait for the scene.
  EXPECT_EQ(StoredLevelInfo(), Record(0, 2147483647));
}

// An empty catalogue leaves no first level to fall back to, and its message speaks of build
// settings instead of level scene indexes.
struct StartFailure {
  const char* fixture;
  const char* error;
};

void PrintTo(const StartFailure& c, std::ostream* out) { *out << c.fixture; }

class LevelStartFailureTest : public LevelFlowTest, public ::testing::WithParamInterface<StartFailure> {};

TEST_P(LevelStartFailureTest, AFreshStartWithoutAnyLevelLogsAndLoadsNothing) {
  UseContent(GetParam().fixture);
  LevelEventRecorder recorder;
  // Compared by address after the start, which shows that no load has replaced the active scene.
  lb::Scene& before = world().activeScene();

  StartFlowInCode();
  FinishLoads();

  EXPECT_EQ(log_.Count(LogLevel::Error, GetParam().error), 1u);
  EXPECT_EQ(&world().activeScene(), &before);
  EXPECT_EQ(recorder.events, Events{});
}

INSTANTIATE_TEST_SUITE_P(Catalogues, LevelStartFailureTest,
                         ::testing::Values(StartFailure{
                             "no_levels", "Couldn't load level at index '0' because of not found in build settings"}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.fixture); });

TEST_F(LevelFlowTest, EveryLoadInABuildWithoutLevelsNamesTheRequestedNumber) {
  UseContent("no_levels");
  LumLevelLoadService& service = StartFlowInCode();

  service.LoadLevel(5);
  // Asks for level 1, one past the fresh record's 0. The failed request for level 5 did not become
  // the current level, or the error would name 6.
  service.LoadNextLevel();

  EXPECT_TRUE(
      log_.Contains(LogLevel::Error, "Couldn't load level at index '5' because of not found in build settings"));
  EXPECT_TRUE(
      log_.Contains(LogLevel::Error, "Couldn't load level at index '1' because of not found in build settings"));
}

struct MissingLevel {
  const char* name;
  const char* fixture;
  std::string stored;
  std::string error;  // a part of the logged line
};

void PrintTo(const MissingLevel& c, std::ostream* out) { *out << c.name; }

class MissingLevelTest : public LevelFlowTest, public ::testing::WithParamInterface<MissingLevel> {};

// Here the number is in the catalogue but the scene file is absent. Unlike an unknown number, this
// does not lead to the first level being loaded or stored.
TEST_P(MissingLevelTest, IsLoggedAndTheGameGoesOnWithTheRecordUnchanged) {
  UseContent(GetParam().fixture);
  StoreLevelInfo(GetParam().stored);
  lb::Scene& before = world().activeScene();

  StartFlowInCode();
  FinishLoads();
  // The extra frames would bring out a late scene change or a change to the record after the
  // failed load.
  StepFrames(10);

  const std::string& error = GetParam().error;
  const auto entries = log_.entries();
  // Looks for the scene path inside the message, so the test does not depend on the wording around
  // it.
  const bool logged = std::any_of(entries.begin(), entries.end(), [&](const lb::LogEntry& entry) {
    return entry.level == LogLevel::Error && entry.message.find(error) != std::string::npos;
  });
  EXPECT_TRUE(logged) << GetParam().error;
  EXPECT_EQ(&world().activeScene(), &before);
  EXPECT_EQ(StoredLevelInfo(), GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(Levels, MissingLevelTest,
                         ::testing::Values(MissingLevel{"CataloguedFileMissing", "missing_file", Record(0, 0),
                                                        "scenes/Level0.json"}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(LevelFlowTest, TheStartSceneLoadedAgainAddsNoSecondLevelFlow) {
  UseContent("three_levels");
  Boot();  // reads the service's Instance, so later copies know they are duplicates
  FinishLoads();

  // Additive mode leaves the current level loaded while a second copy of the flow object arrives.
  // The following frame lets that copy go before the next request is published.
  ASSERT_TRUE(lb::SceneManager::Current().LoadScene("Boot", lb::LoadSceneMode::Additive));
  StepFrames(1);
  KelMessageBus::Publish(LumLevelEvents::OnLoadNext());
  FinishLoads();

  // A surviving second listener would also answer OnLoadNext and advance the record twice.
  // Record(1, 1) shows a single step.
  EXPECT_EQ(StoredLevelInfo(), Record(1, 1));
  std::vector<LumLevelEndEventsListener*> listeners;
  world().FindObjectsOfType(listeners);
  EXPECT_EQ(listeners.size(), 1u);
}

}  // namespace

}  // namespace lb::game
