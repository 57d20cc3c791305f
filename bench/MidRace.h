#pragma once

// A shipped level as it is played: one seeded autopilot race, played through once to learn how
// long it lasts and what each of its frames allocates, then again to its middle, where the
// benchmarks that measure a level mid-race take over.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "RaceLevel.h"
#include "AllocationCounter.h"
#include "platform/log/Log.h"

namespace bench {

inline constexpr std::uint32_t kRaceSeed = 1;
inline constexpr double kRaceBoundSeconds = 300;  // simulated; every shipped race ends well before

// What a whole race cost, frame by frame from the one after the tap to the result.
struct WholeRace {
  std::vector<std::size_t> allocations;  // per frame
  bool decided = false;

  std::size_t frames() const { return allocations.size(); }
  double MedianAllocations() const {
    if (allocations.empty()) return 0;
    std::vector<std::size_t> sorted = allocations;
    std::sort(sorted.begin(), sorted.end());
    const std::size_t half = sorted.size() / 2;
    return sorted.size() % 2 ? static_cast<double>(sorted[half])
                             : 0.5 * static_cast<double>(sorted[half - 1] + sorted[half]);
  }
  double MeanAllocations() const {
    if (allocations.empty()) return 0;
    return static_cast<double>(std::accumulate(allocations.begin(), allocations.end(), std::size_t{0})) /
           static_cast<double>(allocations.size());
  }
  double MaxAllocations() const {
    return allocations.empty() ? 0 : static_cast<double>(*std::max_element(allocations.begin(), allocations.end()));
  }
};

// A session that has loaded the level and tapped to start; none when the level does not open.
inline std::unique_ptr<lb::testing::RaceSession> OpenRace(const std::string& scene) {
  auto session = std::make_unique<lb::testing::RaceSession>(scene, kRaceSeed, lb::testing::LevelSource::Shipped);
  if (!session->Open().empty()) return nullptr;
  session->TapToStart();
  return session;
}

// Empty allocations when the level does not open.
inline WholeRace PlayWholeRace(const std::string& scene) {
  WholeRace race;
  auto session = OpenRace(scene);
  if (!session) return race;
  const auto bound = static_cast<std::size_t>(kRaceBoundSeconds / lb::testing::RaceSession::kFrameSeconds);
  race.allocations.reserve(bound);  // so that keeping the figures allocates nothing mid-race
  while (!session->decided() && race.allocations.size() < bound) {
    std::size_t made = 0;
    {
      const lb::testing::AllocationCounter counter;
      session->Frame();
      made = counter.count();
    }
    race.allocations.push_back(made);
  }
  race.decided = session->decided();
  return race;
}

// The same race again, stopped halfway through its frames; none when the level does not open.
struct MidRace {
  WholeRace whole;
  std::unique_ptr<lb::testing::RaceSession> session;
};

inline MidRace StartMidRace(const std::string& scene) {
  lb::Log::SetConsoleEnabled(false);
  MidRace race;
  race.whole = PlayWholeRace(scene);  // its world goes before the next one is made
  if (race.whole.frames() == 0) return race;
  race.session = OpenRace(scene);
  if (!race.session) return race;
  for (std::size_t i = 0; i < race.whole.frames() / 2; ++i) race.session->Frame();
  return race;
}

}  // namespace bench
