/*
 * Exercises the chain that turns program runs into balance figures: ReadRace parses one run's
 * output and exit state into a record, Summarise groups records by level, and FormatBalanceTable
 * prints the groups. These steps are fed hand-written text and records, so the expected numbers
 * can be worked out by hand. The runner tests then start a child program in place of the real one,
 * whose behaviour follows from the level number, and check that RunRaces gives back one record for
 * each planned race, even when the child crashes, hangs or cannot start.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/Balance.h"
#include "app/BalanceRunner.h"

namespace lb::game {

namespace {

// The second field is empty for a process that exited by itself; when a signal ended it, there is
// no exit code and the field holds the text of how it died.
const ChildEnd kExitedCleanly{0, ""};

// When problem is not empty, the test stops after comparing the problem, level and seed. The
// outcome, winner, seconds and firstPass of such a case are then only fillers.
struct OutputCase {
  const char* name;
  std::string out;
  ChildEnd end;
  std::string lastError;
  RaceOutcome outcome;
  std::string winner;
  double seconds;
  std::map<std::string, double> firstPass;
  std::string problem;  // empty: played
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in
// failure messages instead of a dump of the struct's bytes.
void PrintTo(const OutputCase& c, std::ostream* out) { *out << c.name; }

class ReadRaceTest : public ::testing::TestWithParam<OutputCase> {};

TEST_P(ReadRaceTest, ReadsResultPassesAndProblems) {
  const OutputCase& c = GetParam();
  // All cases are read as this race, so a result line counts only if it says level=2; the one with
  // level=3 is treated as no result.
  const RaceSpec race{2, 7, RacePlayer::Autopilot};
  const RaceRecord record = ReadRace(race, c.out, c.end, c.lastError);
  EXPECT_EQ(record.problem, c.problem);
  EXPECT_EQ(record.race.level, 2);
  EXPECT_EQ(record.race.seed, 7u);
  if (!c.problem.empty()) return;
  EXPECT_EQ(OutcomeName(record.outcome), OutcomeName(c.outcome));
  EXPECT_EQ(record.winner, c.winner);
  EXPECT_DOUBLE_EQ(record.seconds, c.seconds);
  EXPECT_EQ(record.firstPass, c.firstPass);
}

// Blue passes at 16.65 and again at 30.02, so 16.65 is kept. The quoted pass name contains
// color=Pink, but the real field after it says Green, so 18.10 goes to Green and Pink gets no
// entry. The race's length is the 35.40 of the result line, not the 30.02 at which the player won,
// and winner=player is recorded as Blue.
const std::string kWonRace =
    "event OnLoad level=2 scene=Level2 time=0.00\n"
    "event OnStart time=0.02\n"
    "event OnDestructibleDestroyed obj=Stage0/BlueWall0 color=Blue stage=0 time=16.65\n"
    "event OnPassDestroyed pass=Stage0/BlueBridge color=Blue stage=0 time=16.65\n"
    "event OnPassDestroyed pass=\"Stage0/Green Bridge color=Pink\" color=Green stage=0 time=18.10\n"
    "event OnPassDestroyed pass=Stage1/BluePortal color=Blue stage=1 time=30.02\n"
    "event OnPlayerReachedEnd stage=2 time=30.02\n"
    "event OnPlayerWin time=30.02\n"
    "event OnSuccess time=35.40\n"
    "result: success level=2 shown=3 time=35.40 winner=player\n";

INSTANTIATE_TEST_SUITE_P(
    Outputs, ReadRaceTest,
    ::testing::Values(
        // The player is Blue; a colour's first pass counts, and a quoted path cannot pass for a field.
        OutputCase{"WonByThePlayer",
                   kWonRace,
                   kExitedCleanly,
                   "",
                   RaceOutcome::Success,
                   "Blue",
                   35.40,
                   {{"Blue", 16.65}, {"Green", 18.10}},
                   ""},
        OutputCase{"LostToABot",
                   "event OnPassDestroyed pass=Stage0/PinkBridge color=Pink stage=0 time=20.00\n"
                   "event OnBotWin bot=BotPink color=Pink time=20.00\n"
                   "result: fail level=2 shown=1 time=20.00 winner=Pink\n",
                   kExitedCleanly,
                   "",
                   RaceOutcome::Fail,
                   "Pink",
                   20.0,
                   {{"Pink", 20.0}},
                   ""},
        OutputCase{"TimedOut",
                   "event OnStart time=0.02\nresult: timeout level=2 shown=1 time=300.00 winner=none",
                   kExitedCleanly,
                   "",
                   RaceOutcome::Timeout,
                   "none",
                   300.0,
                   {},
                   ""},
        OutputCase{"NoResultLine",
                   "event OnLoad level=2 scene=Level2 time=0.00\n",
                   kExitedCleanly,
                   "",
                   RaceOutcome::Timeout,
                   "",
                   0,
                   {},
                   "no result line"},
        OutputCase{"ResultCutShort",
                   "result: success level=2 shown=1 time=",
                   kExitedCleanly,
                   "",
                   RaceOutcome::Timeout,
                   "",
                   0,
                   {},
                   "no result line"},
        OutputCase{"ResultOfAnotherLevel",
                   "result: success level=3 shown=1 time=30.00 winner=player\n",
                   kExitedCleanly,
                   "",
                   RaceOutcome::Timeout,
                   "",
                   0,
                   {},
                   "no result line"},
        // A crash after the result still makes the run unplayed.
        OutputCase{"CrashedAfterItsResult",
                   kWonRace,
                   ChildEnd{std::nullopt, "killed by signal 11 (Segmentation fault)"},
                   "",
                   RaceOutcome::Timeout,
                   "",
                   0,
                   {},
                   "killed by signal 11 (Segmentation fault)"},
        OutputCase{"ExitedWithAnError",
                   "",
                   ChildEnd{1, ""},
                   "lanebreaker: level 2 does not load",
                   RaceOutcome::Timeout,
                   "",
                   0,
                   {},
                   "exit code 1 (lanebreaker: level 2 does not load)"}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

RaceRecord Played(std::int32_t level, RacePlayer player, RaceOutcome outcome, std::string winner, double seconds,
                  std::map<std::string, double> firstPass = {}) {
  RaceRecord record;
  record.race = {level, 1, player};
  record.outcome = outcome;
  record.winner = std::move(winner);
  record.seconds = seconds;
  record.firstPass = std::move(firstPass);
  return record;
}

TEST(BalanceSummary, CountsEveryRunAndTakesMediansOfThePlayedOnes) {
  using enum RaceOutcome;
  constexpr RacePlayer kPilot = RacePlayer::Autopilot;
  constexpr RacePlayer kIdle = RacePlayer::Idle;
  // This run carries a success in 10 seconds as well as a problem, so a summary that trusted the
  // outcome without looking at the problem would show it in the wins, the winners and the shortest
  // time.
  RaceRecord crashed = Played(3, kPilot, Success, "Blue", 10);
  // Played gives seed 1 to each record; a different one makes this run recognisable in the
  // unplayed list and in the last line of the table.
  crashed.race.seed = 4;
  crashed.problem = "killed by signal 6 (Aborted)";
  const std::vector<RaceRecord> records{
      Played(3, kPilot, Success, "Blue", 50, {{"Blue", 20}, {"Green", 14}}),
      Played(1, kIdle, Fail, "Pink", 33),
      Played(3, kPilot, Fail, "Purple", 70, {{"Blue", 30}, {"Purple", 25}}),
      Played(3, kPilot, Success, "Blue", 40, {{"Blue", 10}, {"Green", 12}}),
      Played(3, kPilot, Timeout, "none", 300),
      crashed,
      Played(3, kIdle, Fail, "Green", 60),
      Played(3, kIdle, Fail, "Green", 65),
      Played(3, kIdle, Timeout, "none", 300),
  };
  const std::vector<LevelBalance> levels = Summarise(records);
  // Level 3 comes before level 1 in the records and in the summary: levels keep the order in which
  // they first appear and are not sorted by number.
  ASSERT_EQ(levels.size(), 2u);
  const LevelBalance& three = levels[0];
  EXPECT_EQ(three.level, 3);
  EXPECT_EQ(three.autopilotRaces, 5);
  // Two wins in five races. The crashed run stays in the divisor without counting as a win;
  // leaving it out would give 50.
  EXPECT_DOUBLE_EQ(three.autopilotWinPercent(), 40);
  EXPECT_EQ(three.autopilotSeconds, (std::vector<double>{40, 50, 70, 300}));
  // The middle pair of 40, 50, 70 and 300 averages to 60. The timed-out race takes part with its
  // full 300 seconds.
  EXPECT_EQ(three.medianSeconds(), 60);
  EXPECT_EQ(three.idleRaces, 3);
  // Two of the three idle races were lost to a bot. The timeout is not a loss but still divides,
  // which gives 66.7, shown as 67% in the table.
  EXPECT_NEAR(three.idleLossPercent(), 200.0 / 3, 1e-9);
  // Autopilot and idle races are counted together. The two timeouts with winner "none" and the
  // crashed run's Blue are left out, so the counts add up to 5.
  EXPECT_EQ(three.winners, (std::map<std::string, int>{{"Blue", 2}, {"Green", 2}, {"Purple", 1}}));
  // Blue's first passes of 20, 30 and 10 have the median 20, Green's 14 and 12 average to 13, and
  // Purple has the single value 25. Pink never passed and so has no entry, which the table prints
  // as a dash.
  EXPECT_EQ(three.firstPassMedian, (std::map<std::string, double>{{"Blue", 20}, {"Green", 13}, {"Purple", 25}}));
  EXPECT_EQ(three.timeouts, 2);
  ASSERT_EQ(three.unplayed.size(), 1u);
  EXPECT_EQ(three.unplayed[0].race.seed, 4u);
  EXPECT_EQ(levels[1].level, 1);
  EXPECT_EQ(levels[1].autopilotRaces, 0);
  // Level 1 has one idle race and none by the autopilot, so there is no median. The table then
  // shows a dash for the times, and the win percentage is printed as 0% despite the zero divisor.
  EXPECT_FALSE(levels[1].medianSeconds());

  // The whole text is compared, so cell padding matters too: a longer cell or heading widens its
  // column in each row and changes this expectation.
  EXPECT_EQ(FormatBalanceTable(levels),
            "| level | autopilot wins | race s min / median / max | idle losses | winners                 | first pass "
            "s Blue / Green / Pink / Purple | timeouts |\n"
            "| ----- | -------------- | ------------------------- | ----------- | ----------------------- | "
            "----------------------------------------- | -------- |\n"
            "| 3     | 40%            | 40.0 / 60.0 / 300.0       | 67%         | Blue 2 Green 2 Purple 1 | 20.0 / "
            "13.0 / - / 25.0                    | 2        |\n"
            "| 1     | 0%             | -                         | 100%        | Pink 1                  | - / - / - "
            "/ -                             | 0        |\n"
            "no result: level 3 seed 4 autopilot: killed by signal 6 (Aborted)\n");
}

TEST(BalanceSummary, MedianOfOddAndEvenCounts) {
  // The inputs are out of order on purpose, as Median has to sort for itself: 4, 1, 3, 2 becomes
  // 1, 2, 3, 4, and the middle pair averages to 2.5.
  EXPECT_DOUBLE_EQ(Median({3, 1, 2}), 2);
  EXPECT_DOUBLE_EQ(Median({4, 1, 3, 2}), 2.5);
  EXPECT_DOUBLE_EQ(Median({7}), 7);
}

TEST(BalanceLevels, LevelScenesOfTheBuildInBuildOrderOnce) {
  lb::BuildList build;
  // The folder does not matter, so more/Level10.json counts, but the file name has to be Level,
  // digits and nothing else, which rules out Level0Old. The number 99999999999 does not fit 32
  // bits and is skipped without an error. The second Level0 is dropped, and 2 stays ahead of 0.
  build.scenes = {"scenes/Boot.json",   "scenes/Level2.json",    "scenes/Level0.json",           "more/Level10.json",
                  "scenes/Level0.json", "scenes/Level0Old.json", "scenes/Level99999999999.json", "scenes/Menu.json"};
  EXPECT_EQ(LevelsOfBuild(build), (std::vector<std::int32_t>{2, 0, 10}));
}

// --- The runner, with a stand-in for the program ----------------------------------------------

BalanceSettings DoubleSettings() {
  BalanceSettings settings;
  settings.program = LB_BALANCE_CHILD;
  // The folder name holds spaces, so a runner that joined the arguments and split them again on
  // blanks would hand the child different ones.
  settings.extraArguments = {"--assets", "content root/with space", "--extra"};
  settings.maxSeconds = 7.5;
  settings.parallel = 4;  // the four hanging runs wait side by side
  // This limit is in real time and returns as "3 s" in the problem expected for level 2. Side by
  // side, the four hanging runs take about 3 seconds; one after another they would take 12.
  settings.wallSecondsPerRace = 3;
  return settings;
}

TEST(BalanceRunner, EveryRunEndsWithItsRecordInPlanOrderWhateverTheChildDoes) {
  const std::vector<RaceSpec> plan = BalancePlan({0, 1, 2, 3, 4, 5}, 1, 2);
  // Six levels, two kinds of player and two seeds make 24 races.
  ASSERT_EQ(plan.size(), 24u);  // levels, then kinds, then seeds
  const std::vector<RaceRecord> records = RunRaces(DoubleSettings(), plan);
  ASSERT_EQ(records.size(), plan.size());
  // Several children run at once and can finish in a different order, yet record i has to belong
  // to plan entry i.
  for (std::size_t i = 0; i < plan.size(); ++i) {
    const RaceRecord& record = records[i];
    SCOPED_TRACE(::testing::Message() << "level " << plan[i].level << " seed " << plan[i].seed << " "
                                      << PlayerName(plan[i].player));
    EXPECT_EQ(record.race.level, plan[i].level);
    EXPECT_EQ(record.race.seed, plan[i].seed);
    EXPECT_EQ(record.race.player, plan[i].player);
    // The level number picks the child's behaviour: 0 wins, 1 dies by a signal, 2 hangs, 3 ends
    // without a result, 4 exits with an error and 5 loses to Green.
    switch (plan[i].level) {
      case 0:
        EXPECT_EQ(record.problem, "");
        EXPECT_EQ(record.winner, "Blue");
        // The time depends on the seed, 41.25 for seed 1 and 42.25 for seed 2, so output credited
        // to the wrong seed would be noticed.
        EXPECT_DOUBLE_EQ(record.seconds, 40.25 + plan[i].seed);
        EXPECT_EQ(record.firstPass, (std::map<std::string, double>{{"Blue", 10.5 + plan[i].seed}}));
        break;
      // Only the start is compared, which leaves the wording after the signal number open.
      case 1: EXPECT_EQ(record.problem.rfind("killed by signal 11", 0), 0u) << record.problem; break;
      case 2: EXPECT_EQ(record.problem, "killed after 3 s of real time (thinking)"); break;
      case 3: EXPECT_EQ(record.problem, "no result line"); break;
      case 4: EXPECT_EQ(record.problem, "exit code 1 (lanebreaker: level 4 is broken)"); break;
      default:
        EXPECT_EQ(record.problem, "");
        EXPECT_EQ(OutcomeName(record.outcome), "fail");
        EXPECT_EQ(record.winner, "Green");
    }
  }
}

TEST(BalanceRunner, AProgramThatCannotStartIsReportedNotThrown) {
  BalanceSettings settings = DoubleSettings();
  settings.program = "/nonexistent/lanebreaker";
  const std::vector<RaceRecord> records = RunRaces(settings, BalancePlan({0}, 1, 1));
  // One level with one seed still makes two races, one for the autopilot and one for the idle
  // player.
  ASSERT_EQ(records.size(), 2u);
  for (const RaceRecord& record : records)
    EXPECT_EQ(record.problem, "cannot start /nonexistent/lanebreaker: No such file or directory");
}

}  // namespace

}  // namespace lb::game
