#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "ProgramRun.h"
#include "headless_fixture.h"

namespace lb::game {

namespace {

using lb::testing::AppFixture;
using lb::testing::Lines;
using lb::testing::ProgramOutcome;
using lb::testing::RunProgram;
using lb::testing::ScratchFolder;
using lb::testing::ScratchHome;

// The cells of each table row below the header, trimmed.
std::vector<std::vector<std::string>> TableRows(const std::string& out) {
  std::vector<std::vector<std::string>> rows;
  const std::vector<std::string> lines = Lines(out);
  for (std::size_t i = 2; i < lines.size() && lines[i].starts_with("|"); ++i) {
    std::vector<std::string> cells;
    std::size_t at = 1;
    for (std::size_t bar; (bar = lines[i].find('|', at)) != std::string::npos; at = bar + 1) {
      std::string cell = lines[i].substr(at, bar - at);
      cell.erase(0, cell.find_first_not_of(' '));
      cell.erase(cell.find_last_not_of(' ') + 1);
      cells.push_back(cell);
    }
    rows.push_back(cells);
  }
  return rows;
}

struct BalanceCase {
  const char* name;
  std::string arguments;
  int code;
  // Each level's row: level, autopilot wins, race length, idle losses, winners, first passes, timeouts.
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> after;  // the lines after the table
  const char* err;                 // on stderr
};

void PrintTo(const BalanceCase& c, std::ostream* out) { *out << c.name; }

class BalanceCommandTest : public ::testing::TestWithParam<BalanceCase> {};

// In the fixture an idle player drops into the finish line about three seconds after the load, so
// every race of either kind is won by the player.
TEST_P(BalanceCommandTest, PlaysTheSeededRacesAndPrintsOneRowPerLevel) {
  const BalanceCase& c = GetParam();
  ScratchFolder scratch("balance");
  const ProgramOutcome run = RunProgram(scratch, c.arguments);
  EXPECT_EQ(run.code, c.code) << run.err;
  EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
  EXPECT_EQ(TableRows(run.out), c.rows) << run.out;
  const std::vector<std::string> lines = Lines(run.out);
  const std::size_t tableLines = c.rows.empty() ? 0 : c.rows.size() + 2;
  ASSERT_GE(lines.size(), tableLines) << run.out;
  EXPECT_EQ(std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(tableLines), lines.end()), c.after);
  EXPECT_FALSE(std::filesystem::exists(ScratchHome(scratch))) << "a balance run wrote the default data folder";
}

std::string Assets(const char* fixture) { return " --assets '" + AppFixture(fixture).string() + "'"; }

const std::vector<std::string> kWonRow{"100%", "3.3 / 3.3 / 3.3", "0%", "Blue 4", "- / - / - / -", "0"};

std::vector<std::string> Row(std::string level, std::vector<std::string> cells) {
  cells.insert(cells.begin(), std::move(level));
  return cells;
}

const std::string kNoLevel = "no level scene loaded within 10 s of simulated time (the log says why)";

INSTANTIATE_TEST_SUITE_P(
    Cases, BalanceCommandTest,
    ::testing::Values(
        BalanceCase{"EveryLevel",
                    "--balance --seeds 2" + Assets("headless"),
                    0,
                    {Row("0", kWonRow), Row("1", kWonRow)},
                    {},
                    ""},
        BalanceCase{"OneLevel", "--balance --seeds 2 --level 1" + Assets("headless"), 0, {Row("1", kWonRow)}, {}, ""},
        // A timeout is a played race: counted in its column, not reported.
        BalanceCase{"RacesCutShort",
                    "--balance --seeds 2 --level 0 --max-seconds 0.5" + Assets("headless"),
                    0,
                    {{"0", "0%", "0.5 / 0.5 / 0.5", "0%", "-", "- / - / - / -", "4"}},
                    {},
                    ""},
        // Races whose level does not load: each named, and the run fails.
        BalanceCase{"LevelThatDoesNotLoad",
                    "--balance --seeds 1" + Assets("broken_level"),
                    1,
                    {{"0", "0%", "-", "0%", "-", "- / - / - / -", "0"}},
                    {"no result: level 0 seed 1 autopilot: exit code 1 (lanebreaker: " + kNoLevel + ")",
                     "no result: level 0 seed 1 idle: exit code 1 (lanebreaker: " + kNoLevel + ")"},
                    ""},
        BalanceCase{
            "NoLevels", "--balance" + Assets("no_levels"), 1, {}, {}, "lanebreaker: no level in the build list"}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

}  // namespace

}  // namespace lb::game
