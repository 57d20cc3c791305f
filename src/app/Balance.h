#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/BuildList.h"

namespace lb::game {

// The balance report: many seeded headless races per level, summed up in one table. This part
// holds what needs no processes: reading a race's output, summing runs up, writing the table.

enum class RacePlayer { Autopilot, Idle };

// One headless race: `lanebreaker --headless --autopilot|--idle --level L --seed S`.
struct RaceSpec {
  std::int32_t level = 0;
  std::uint32_t seed = 0;
  RacePlayer player = RacePlayer::Autopilot;
};

enum class RaceOutcome { Success, Fail, Timeout };

// What a race left, read from its output. `problem` says why it does not count as played: it
// crashed, exited with an error or printed no result line; its result is then dropped.
struct RaceRecord {
  RaceSpec race;
  RaceOutcome outcome = RaceOutcome::Timeout;
  std::string winner;                       // a racer colour; "none" when nobody won
  double seconds = 0;                       // simulated, from the level's load to its result
  std::map<std::string, double> firstPass;  // racer colour -> simulated s of its first pass opened
  std::string problem;

  bool played() const { return problem.empty(); }
};

// How the child ended, as waitpid tells it.
struct ChildEnd {
  std::optional<int> exitCode;  // none: killed
  std::string how;              // "killed by signal 11"; empty when it exited
};

// Reads the stdout of a one-level headless race; `lastError` is the last line it wrote to stderr,
// quoted in the problem.
RaceRecord ReadRace(const RaceSpec& race, std::string_view out, const ChildEnd& end, std::string_view lastError);

// Seeds 1..seeds, an autopilot and an idle race each, for every level in the given order.
std::vector<RaceSpec> BalancePlan(const std::vector<std::int32_t>& levels, std::uint32_t firstSeed,
                                  std::uint32_t seeds);

// Level numbers of the build's level scenes (Level<digits>) in build order, as the level flow
// catalogues them; repeats count once.
std::vector<std::int32_t> LevelsOfBuild(const lb::BuildList& build);

// One row of the table.
struct LevelBalance {
  std::int32_t level = 0;
  int autopilotRaces = 0;  // every run counts, played or not
  int autopilotWins = 0;
  std::vector<double> autopilotSeconds;  // of the played autopilot races, ascending
  int idleRaces = 0;
  int idleLosses = 0;                             // a bot won
  std::map<std::string, int> winners;             // racer colour -> races won, both kinds
  std::map<std::string, double> firstPassMedian;  // over the autopilot races that opened one
  int timeouts = 0;
  std::vector<RaceRecord> unplayed;  // runs with a problem

  double autopilotWinPercent() const;
  double idleLossPercent() const;
  std::optional<double> medianSeconds() const;
};

// Rows in the order the levels first appear among the records.
std::vector<LevelBalance> Summarise(const std::vector<RaceRecord>& records);

// The table, a Markdown table with aligned columns, then one line per unplayed run.
std::string FormatBalanceTable(const std::vector<LevelBalance>& levels);

std::string_view PlayerName(RacePlayer player);
// As the result line names it: success, fail, timeout.
std::string_view OutcomeName(RaceOutcome outcome);
double Median(std::vector<double> values);

}  // namespace lb::game
