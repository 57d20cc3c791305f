#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "RaceLevel.h"
#include "AllocationCounter.h"
#include "BenchAllocations.h"
#include "ShippedLevels.h"
#include "platform/data/BuildList.h"
#include "platform/lifecycle/World.h"
#include "platform/scene/Ref.h"
#include "race/GameController.h"

namespace {

constexpr std::uint32_t kSeed = 7;
constexpr double kWarmUpSeconds = 8;  // every racer has been to the balls and most to their cannons

struct Race {
  std::unique_ptr<lb::testing::RaceSession> session;
  lb::Ref<lb::game::GameController> referee;

  // Still undecided: nobody has reached the last stage yet.
  bool running() const { return session && referee && !referee->isGameOver; }
};

// A level of the test levels, or a shipped level by its build-list path.
struct Track {
  std::string file;
  lb::testing::LevelSource from = lb::testing::LevelSource::TestLevels;
};

Race StartRace(const Track& track) {
  Race race;
  race.session = std::make_unique<lb::testing::RaceSession>(track.file, kSeed, track.from);
  if (!race.session->Open().empty()) return {};
  race.referee = lb::World::Current().FindObjectOfType<lb::game::GameController>();
  race.session->TapToStart();
  while (race.running() && race.session->seconds() < kWarmUpSeconds) race.session->Frame();
  return race;
}

// One whole frame of a four-racer level (the test level, and each shipped level) in the middle of
// a race: the autopilot plays Blue while the three bots decide, scan, walk their agents and aim
// and fire their cannons; input, interface, physics, every component, routines, tweens, animation
// and cameras. When a racer reaches the last stage the race is started again and warmed up
// (untimed). Reports the allocations per frame as well; they come from events (pick-ups, shots,
// hits), not from the frames between them.
void BM_FourRacerFrame(benchmark::State& state, const Track& track) {
  Race race = StartRace(track);
  if (!race.running()) {
    state.SkipWithError("the four-racer level does not load");
    return;
  }
  std::size_t allocations = 0;
  for (auto _ : state) {
    if (!race.running()) {
      state.PauseTiming();
      race = {};  // the old world goes before the new one is made
      race = StartRace(track);
      state.ResumeTiming();
      if (!race.running()) {
        state.SkipWithError("the four-racer level does not load");
        return;
      }
    }
    const lb::testing::AllocationCounter counter;
    race.session->Frame();
    allocations += counter.count();
  }
  lb::testing::ReportAllocations(state, allocations);
}
BENCHMARK_CAPTURE(BM_FourRacerFrame, FourRacers, Track{"FourRacers.json"})->Unit(benchmark::kMicrosecond);

// Every level of the build list, so that a new level is measured without an edit.
const bool kShippedRegistered = [] {
  for (const std::string& scene : bench::ShippedLevelScenes())
    benchmark::RegisterBenchmark(("BM_FourRacerFrame/" + lb::BuildList::SceneName(scene)).c_str(), BM_FourRacerFrame,
                                 Track{scene, lb::testing::LevelSource::Shipped})
        ->Unit(benchmark::kMicrosecond);
  return true;
}();

}  // namespace
