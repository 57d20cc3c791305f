/*
 * Runs the headless host over small fixture levels and checks its exit code, its event and result
 * lines, and what it leaves in the data folder. Play is the common path: it points the resources
 * at a fixture, boots the game, runs the host to its end and returns the captured text, which
 * Kinds and Results reduce to comparable values. Runs share one scratch folder, so stored progress
 * carries from one to the next unless a test clears it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "GameWorld.h"
#include "app/GameStart.h"
#include "app/HeadlessHost.h"
#include "core/KelMessageBus.h"
#include "core/LumLevelEvents.h"
#include "engine_fixture.h"
#include "headless_fixture.h"
#include "platform/lifecycle/World.h"
#include "platform/log/Log.h"
#include "platform/resources/Resources.h"
#include "platform/rx/Disposable.h"

namespace lb::game {

namespace {

using lb::testing::AppFixture;
using lb::testing::EndGame;
using lb::testing::Lines;
using lb::testing::ScratchFolder;
using lb::testing::StartFreshGame;

// When the boot fails, code stays -1, out stays empty and err holds the boot's message.
struct HostRun {
  int code = -1;
  std::vector<std::string> out;
  std::string err;
};

// "OnLoad" for an event line, "result" for a result line.
std::vector<std::string> Kinds(const std::vector<std::string>& lines) {
  std::vector<std::string> kinds;
  for (const std::string& line : lines) {
    std::istringstream words(line);
    std::string first, second;
    words >> first >> second;
    // "event OnStart time=0.02" becomes "OnStart". A line of neither form is kept whole, so an
    // unexpected one shows up readable in the failed comparison.
    kinds.push_back(first == "event" ? second : first == "result:" ? "result" : line);
  }
  return kinds;
}

// Level is the scene's number and shown the label the player sees; the two part ways once the
// levels wrap around.
struct LevelResult {
  std::string outcome;
  int level;
  int shown;
  std::string winner;
  bool operator==(const LevelResult&) const = default;
};

// Picked up by GoogleTest through argument-dependent lookup, so a failed comparison of result
// lists prints fields instead of raw bytes.
void PrintTo(const LevelResult& r, std::ostream* out) {
  *out << "{" << r.outcome << " level=" << r.level << " shown=" << r.shown << " winner=" << r.winner << "}";
}

// "result: success level=0 shown=3 time=3.10 winner=player" becomes {"success", 0, 3, "player"}.
// The time must be there with two decimals but is dropped. Event lines are skipped, while a line
// that begins with "result" and does not match fails the test, so a change of format cannot pass
// as a missing result.
std::vector<LevelResult> Results(const std::vector<std::string>& lines) {
  static const std::regex format(R"(result: (\w+) level=(-?\d+) shown=(\d+) time=\d+\.\d\d winner=(\w+))");
  std::vector<LevelResult> results;
  for (const std::string& line : lines) {
    std::smatch m;
    if (std::regex_match(line, m, format))
      results.push_back({m[1], std::stoi(m[2]), std::stoi(m[3]), m[4]});
    else
      EXPECT_EQ(line.rfind("result", 0), std::string::npos) << "malformed: " << line;
  }
  return results;
}

// Each run gets a new world, bus and singletons, as a new process would, over one data folder.
class HeadlessHostTest : public lb::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    lb::Log::SetConsoleEnabled(false);
    Fresh();
  }
  void TearDown() override {
    EngineTest::TearDown();
    EndGame();
    lb::Log::SetConsoleEnabled(true);
  }

  void Fresh() { StartFreshGame(data_.path()); }

  // What `lanebreaker --headless --assets <fixture>` does, with the output kept.
  HostRun Play(std::string_view fixture, HeadlessOptions options = {}, GameStartOptions start = {},
               std::function<void()> raceInput = {}) {
    lb::Resources::Current().SetContentRoot(AppFixture(fixture));
    // A fixed seed keeps a case repeatable when it sets none of its own.
    if (!start.seed) start.seed = 7;
    HostRun run;
    auto boot = StartGame(start);
    // Returns before any host exists, so the caller sees -1, which tells a failed boot from a code
    // the host returned.
    if (!boot) {
      run.err = boot.error();
      return run;
    }
    std::ostringstream out;
    std::ostringstream err;
    {
      // The inner block destroys the host before the world quits, while the streams live on to be
      // read.
      HeadlessHost host(std::move(options), out, err);
      host.SetRaceInput(std::move(raceInput));
      run.code = host.Run();
    }
    lb::World::Current().Quit();
    run.out = Lines(out.str());
    run.err = err.str();
    return run;
  }

  static HeadlessOptions Levels(int levels) {
    HeadlessOptions options;
    options.levels = levels;
    return options;
  }

  ScratchFolder data_{"headless"};
};

TEST_F(HeadlessHostTest, IdleLevelSucceedsOnItsOwnAndItsResultIsTheLastLine) {
  const HostRun run = Play("headless");
  ASSERT_EQ(run.code, HeadlessHost::kPlayed) << run.err;
  // The exact list also rules out repeated events and anything printed after the result.
  EXPECT_EQ(Kinds(run.out), (std::vector<std::string>{"OnLoad", "OnStart", "OnLevelEndEvent", "OnSuccess", "result"}));
  ASSERT_EQ(run.out.size(), 5u);
  EXPECT_EQ(run.out[0], "event OnLoad level=0 scene=Level0 time=0.00");
  EXPECT_EQ(run.out[1], "event OnStart time=0.02") << "the start view is tapped as soon as it shows";

  std::smatch m;
  ASSERT_TRUE(
      std::regex_match(run.out[4], m, std::regex(R"(result: success level=0 shown=1 time=(\d+\.\d\d) winner=player)")))
      << run.out[4];
  // The time is taken from the result line, so both lines must agree to the hundredth without the
  // test fixing the value.
  EXPECT_EQ(run.out[3], "event OnSuccess time=" + m[1].str());
  // The finish ends the level three real seconds after the player drops into it.
  EXPECT_GT(std::stod(m[1]), 3.0);
  EXPECT_LT(std::stod(m[1]), 4.0);
}

TEST_F(HeadlessHostTest, PlaysLevelsInARowThroughTheEndViewsNextButton) {
  const HostRun run = Play("headless", Levels(3));
  ASSERT_EQ(run.code, HeadlessHost::kPlayed) << run.err;
  // Next advances both numbers; the scene number wraps after the last level, the label's does not.
  EXPECT_EQ(Results(run.out),
            (std::vector<LevelResult>{
                {"success", 0, 1, "player"}, {"success", 1, 2, "player"}, {"success", 0, 3, "player"}}));
  EXPECT_EQ(Kinds(run.out).back(), "result");
  // FakeLevelIndex counts from zero, one below the label. Three levels mean two presses of Next:
  // the scene goes 0, 1, 0 and the index 0, 1, 2, so the last level's label is 3 and nothing
  // advances after it.
  EXPECT_EQ(data_.StoredLevelInfo(), R"({"CurrentLevelIndex":0,"FakeLevelIndex":2})");
}

TEST_F(HeadlessHostTest, RaceInputRunsOncePerFrameWhileTheRaceIsOn) {
  bool started = false;
  bool ended = false;
  // The subscriptions are made before Play, on the bus that SetUp started afresh; calling Fresh in
  // between would separate them from the run. Their handlers refer to the two local flags, so they
  // are disposed of once the run is over.
  lb::CompositeDisposable heard;
  KelMessageBus::OnEvent<LumLevelEvents::OnStart>().Subscribe([&](const auto&) { started = true; }).AddTo(heard);
  KelMessageBus::OnEvent<LumLevelEvents::OnSuccess>().Subscribe([&](const auto&) { ended = true; }).AddTo(heard);
  std::vector<std::int64_t> frames;
  auto step = [&] {
    // Fails on a call before OnStart as well as on one after OnSuccess.
    EXPECT_TRUE(started && !ended);
    frames.push_back(lb::World::Current().time().frameCount());
  };

  const HostRun run = Play("headless", {}, {}, step);
  heard.Dispose();
  ASSERT_EQ(run.code, HeadlessHost::kPlayed) << run.err;
  ASSERT_GT(frames.size(), 150u) << "about three seconds of race";
  // Consecutive frame numbers show both that no frame was skipped and that none ran the input
  // twice.
  for (std::size_t i = 1; i < frames.size(); ++i) ASSERT_EQ(frames[i], frames[i - 1] + 1);
}

struct TimeoutCase {
  const char* name;
  int levels;
  int code;
  const char* message;
};

void PrintTo(const TimeoutCase& c, std::ostream* out) { *out << c.name; }

class HeadlessTimeoutTest : public HeadlessHostTest, public ::testing::WithParamInterface<TimeoutCase> {};

TEST_P(HeadlessTimeoutTest, MaxSecondsEndsTheLevelAsATimeout) {
  HeadlessOptions options = Levels(GetParam().levels);
  // An idle level takes over three seconds to succeed, so a limit of one second is reached first.
  options.maxSeconds = 1;
  const HostRun run = Play("headless", options);
  EXPECT_EQ(run.code, GetParam().code);
  ASSERT_FALSE(run.out.empty());
  EXPECT_EQ(run.out.back(), "result: timeout level=0 shown=1 time=1.00 winner=none");
  // One result even when two levels were asked for: the run does not go on after a timeout.
  EXPECT_EQ(Results(run.out).size(), 1u);
  EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
}

// A timeout on the last requested level still counts as played; only levels left unplayed turn it
// into kStoppedByTimeout.
INSTANTIATE_TEST_SUITE_P(Cases, HeadlessTimeoutTest,
                         ::testing::Values(TimeoutCase{"LastLevel", 1, HeadlessHost::kPlayed, ""},
                                           TimeoutCase{"LevelsLeft", 2, HeadlessHost::kStoppedByTimeout,
                                                       "level 0 timed out after 1.00 s; stopping after 1 of 2 levels"}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(HeadlessHostTest, SameSeedGivesTheSameLines) {
  GameStartOptions start;
  start.seed = 42;
  const HostRun first = Play("headless", Levels(2), start);
  ASSERT_EQ(first.code, HeadlessHost::kPlayed) << first.err;

  // The first run stored its progress, which would change the second run's level numbers. The
  // folder is emptied before Fresh, so the new game starts over an empty one.
  data_.Clear();
  Fresh();
  const HostRun second = Play("headless", Levels(2), start);
  // Compares whole lines, so the printed times must match too, not just the order of events.
  EXPECT_EQ(second.out, first.out);
}

// The level numbers the analytics journal reported outcomes under, in order.
std::vector<int> ReportedLevels(const std::filesystem::path& dataFolder) {
  // Matches the three keys side by side in this order and counts only finished levels. The second
  // group is the level number, so "Level-5" with status Complete adds 5. A journal that does not
  // exist gives an empty list.
  static const std::regex outcome(
      R"re("call":"progression","status":"(Complete|Fail)","progression":"Level-(-?\d+)")re");
  std::vector<int> levels;
  std::ifstream journal(dataFolder / "analytics.jsonl");
  for (std::string line; std::getline(journal, line);) {
    std::smatch m;
    if (std::regex_search(line, m, outcome)) levels.push_back(std::stoi(m[2]));
  }
  return levels;
}

TEST_F(HeadlessHostTest, ChosenLevelPlaysFromThereAndLeavesTheStoredProgress) {
  const char* stored = R"({"CurrentLevelIndex":0,"FakeLevelIndex":5})";
  // Written before Play boots the game, so that the run finds this progress.
  data_.StoreLevelInfo(stored);
  GameStartOptions start;
  start.level = 1;
  const HostRun run = Play("headless", Levels(3), start);
  ASSERT_EQ(run.code, HeadlessHost::kPlayed) << run.err;
  // The run's own progress goes on from the stored one; the label, the result lines and the
  // analytics all follow it, while nothing of it is stored.
  EXPECT_EQ(Results(run.out),
            (std::vector<LevelResult>{
                {"success", 1, 6, "player"}, {"success", 0, 7, "player"}, {"success", 1, 8, "player"}}));
  // Analytics use the zero-based index: the stored 5 is reported as 5 while the label shows 6. The
  // scenes go 1, 0, 1 from the chosen level.
  EXPECT_EQ(ReportedLevels(data_.path()), (std::vector<int>{5, 6, 7}));
  // Compared as text, so even rewriting the same progress in another form would fail.
  EXPECT_EQ(data_.StoredLevelInfo(), stored);
}

// With no level set, the run starts without a chosen one.
struct BadContentCase {
  const char* name;
  const char* fixture;
  std::optional<int> level;
  const char* message;
};

void PrintTo(const BadContentCase& c, std::ostream* out) { *out << c.name; }

class HeadlessBadContentTest : public HeadlessHostTest, public ::testing::WithParamInterface<BadContentCase> {};

TEST_P(HeadlessBadContentTest, StopsWithAMessageInsteadOfWaiting) {
  GameStartOptions start;
  if (GetParam().level) start.level = *GetParam().level;
  const HostRun run = Play(GetParam().fixture, {}, start);
  // Play leaves -1 when the boot fails, so this code shows that the game booted and the host
  // itself refused the content.
  EXPECT_EQ(run.code, HeadlessHost::kBadContent);
  EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
  EXPECT_TRUE(Results(run.out).empty());
}

// The three rows fail at different points: no level to play at all, a chosen level outside the
// list, and a listed level whose scene does not load, which the host gives up on after a bounded
// wait.
INSTANTIATE_TEST_SUITE_P(Cases, HeadlessBadContentTest,
                         ::testing::Values(BadContentCase{"NoLevelInTheBuildList", "no_levels", std::nullopt,
                                                          "no level in the build list"},
                                           BadContentCase{"ChosenLevelMissing", "headless", 7,
                                                          "level 7 is not in the build list (its levels: 0, 1)"},
                                           BadContentCase{"LevelFileBroken", "broken_level", std::nullopt,
                                                          "no level scene loaded within 10 s"}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

}  // namespace

}  // namespace lb::game
