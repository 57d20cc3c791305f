/*
 * Plays the levels of the shipped build through the real program and holds the results to numeric
 * limits. Both parameterised suites are generated from places in the level list rather than from
 * level numbers, so that a test can look up the level before its own. One suite plays twenty seeds
 * and judges median times and win percentages; the other plays forty different seeds and asks only
 * that races finish properly. Both go through Play, which runs and summarises the plan, and
 * ExpectEveryRaceEnds, which checks the single records.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "ShippedBuild.h"
#include "app/Balance.h"
#include "app/BalanceRunner.h"

namespace lb::game {

// What every shipped level must play like, over fixed seeds: races long enough to be a race,
// an autopilot that mostly wins, levels that get no easier along the build, bots that win
// without the player, and races that always end.

namespace {

using lb::testing::ShippedAssets;
using lb::testing::ShippedLevelNumbers;

constexpr std::uint32_t kTargetSeeds = 20;  // seeds 1..20
constexpr std::uint32_t kSweepFirstSeed = 1000;
constexpr std::uint32_t kSweepSeeds = 40;  // seeds 1000..1039
constexpr double kRaceBoundSeconds = 300;
constexpr double kShortestMedianSeconds = 45;
constexpr double kLongestMedianSeconds = 150;
constexpr double kLowestWinPercent = 60;
constexpr double kHighestWinPercent = 95;
constexpr double kEasierThanThePreviousAtMost = 5;  // percentage points of autopilot wins

// The order of this list decides which level counts as the previous one; the place 0 has none, so
// its test skips that comparison.
const std::vector<std::int32_t> kLevels = ShippedLevelNumbers();

std::vector<std::size_t> LevelPlaces() {
  std::vector<std::size_t> places(kLevels.size());
  for (std::size_t i = 0; i < places.size(); ++i) places[i] = i;
  return places;
}

std::vector<LevelBalance> Play(const std::vector<std::int32_t>& levels, std::uint32_t firstSeed, std::uint32_t seeds,
                               std::vector<RaceRecord>* records = nullptr) {
  BalanceSettings settings;
  settings.program = LB_LANEBREAKER;
  settings.extraArguments = {"--assets", ShippedAssets().string()};
  settings.maxSeconds = kRaceBoundSeconds;
  std::vector<RaceRecord> played = RunRaces(settings, BalancePlan(levels, firstSeed, seeds));
  std::vector<LevelBalance> summary = Summarise(played);
  // Summarise has to read the records before they are moved out to the caller.
  if (records) *records = std::move(played);
  return summary;
}

bool BotColour(const std::string& winner) { return winner == "Green" || winner == "Pink" || winner == "Purple"; }

// Every run played; an idle player loses each race to a bot; no race runs into the bound.
void ExpectEveryRaceEnds(const std::vector<RaceRecord>& records, const std::string& table) {
  for (const RaceRecord& record : records) {
    SCOPED_TRACE(::testing::Message() << "level " << record.race.level << " seed " << record.race.seed << " "
                                      << PlayerName(record.race.player) << "\n"
                                      << table);
    // A fatal assertion leaves only this function: the first unplayed run ends the record checks,
    // while the calling test goes on to its own expectations.
    ASSERT_TRUE(record.played()) << record.problem;
    EXPECT_NE(OutcomeName(record.outcome), "timeout") << "no end within " << kRaceBoundSeconds << " s";
    if (record.race.player == RacePlayer::Idle) {
      EXPECT_EQ(OutcomeName(record.outcome), "fail");
      EXPECT_TRUE(BotColour(record.winner)) << record.winner;
    }
  }
}

class BalanceTargetTest : public ::testing::TestWithParam<std::size_t> {};

TEST_P(BalanceTargetTest, MeetsTheWholeRaceTargets) {
  const std::size_t place = GetParam();
  // The level before, for the step in difficulty.
  std::vector<std::int32_t> levels{kLevels[place]};
  // The level under test goes in first and the one before it second, because summary[0] and
  // summary[1] are read by that order below.
  if (place > 0) levels.push_back(kLevels[place - 1]);
  std::vector<RaceRecord> records;
  const std::vector<LevelBalance> summary = Play(levels, 1, kTargetSeeds, &records);
  const std::string table = FormatBalanceTable(summary);
  ASSERT_EQ(summary.size(), levels.size()) << table;
  const LevelBalance& level = summary[0];

  // The records hold the races of both levels, but the previous level has a test of its own, so
  // its races are dropped here.
  std::erase_if(records, [&](const RaceRecord& r) { return r.race.level != level.level; });
  ExpectEveryRaceEnds(records, table);
  // The median is an optional that stays empty when no autopilot race was played, so this must
  // hold before it is dereferenced.
  ASSERT_TRUE(level.medianSeconds()) << table;
  EXPECT_GE(*level.medianSeconds(), kShortestMedianSeconds) << table;
  EXPECT_LE(*level.medianSeconds(), kLongestMedianSeconds) << table;
  EXPECT_GE(level.autopilotWinPercent(), kLowestWinPercent) << table;
  EXPECT_LE(level.autopilotWinPercent(), kHighestWinPercent) << table;
  if (place > 0) {
    // With 20 seeds one race is worth 5 points, so a level may have one autopilot win more than
    // the previous one: after 70% it may reach 75%, but not 80%.
    EXPECT_LE(level.autopilotWinPercent(), summary[1].autopilotWinPercent() + kEasierThanThePreviousAtMost)
        << "easier than level " << summary[1].level << "\n"
        << table;
  }
}

class RaceEndSweepTest : public ::testing::TestWithParam<std::size_t> {};

TEST_P(RaceEndSweepTest, EveryRaceEndsWithinTheBound) {
  std::vector<RaceRecord> records;
  const std::vector<LevelBalance> summary = Play({kLevels[GetParam()]}, kSweepFirstSeed, kSweepSeeds, &records);
  ExpectEveryRaceEnds(records, FormatBalanceTable(summary));
}

std::string LevelName(const ::testing::TestParamInfo<std::size_t>& info) {
  return "Level" + std::to_string(kLevels[info.param]);
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, BalanceTargetTest, ::testing::ValuesIn(LevelPlaces()), LevelName);
INSTANTIATE_TEST_SUITE_P(ShippedLevels, RaceEndSweepTest, ::testing::ValuesIn(LevelPlaces()), LevelName);

}  // namespace

}  // namespace lb::game
