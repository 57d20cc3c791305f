#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "app/Balance.h"

namespace lb::game {

// How the races of a balance run are played: each a child process of the program itself,
// `<program> --headless --autopilot|--idle --level L --seed S --no-save --max-seconds T <extra>`,
// its output read through pipes, several at once.
struct BalanceSettings {
  std::filesystem::path program;            // the lanebreaker executable
  std::vector<std::string> extraArguments;  // given to every race, e.g. {"--assets", "DIR"}
  double maxSeconds = 300;                  // simulated seconds a race may last
  unsigned parallel = 0;                    // races at once; 0: one per core
  // Real seconds a race may take before it is killed and counted as unplayed; 0: a minute plus
  // one per simulated second, far beyond what a race takes even in a sanitizer build, so only a
  // child that hangs meets it.
  double wallSecondsPerRace = 0;
};

// Plays every race of the plan; the records come in the plan's order. Never throws on a child that
// fails to start, crashes or hangs: its record says so.
std::vector<RaceRecord> RunRaces(const BalanceSettings& settings, const std::vector<RaceSpec>& plan);

// `lanebreaker --balance`: plays `seeds` autopilot and idle races on each level and writes the
// table to `out`. 0 when every race played, 1 when some did not (each is named after the table).
int RunBalance(const BalanceSettings& settings, const std::vector<std::int32_t>& levels, std::uint32_t seeds,
               std::ostream& out);

}  // namespace lb::game
