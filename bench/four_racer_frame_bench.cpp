#include <benchmark/benchmark.h>

#include <memory>

#include "../tests/scenarios/RaceLevel.h"
#include "AllocationCounter.h"
#include "BenchAllocations.h"
#include "platform/lifecycle/World.h"
#include "platform/scene/Ref.h"
#include "race/GameController.h"

namespace {

constexpr std::uint32_t kSeed = 7;
constexpr double kWarmUpSeconds = 8;  // every racer has been to the balls and most to their cannons

struct Race {
  std::unique_ptr<scenario::RaceSession> session;
  lb::Ref<GameController> referee;

  // Still undecided: nobody has reached the last stage yet.
  bool running() const { return session && referee && !referee->isGameOver; }
};

Race StartRace() {
  Race race;
  race.session = std::make_unique<scenario::RaceSession>("FourRacers.json", kSeed);
  if (!race.session->Open().empty()) return {};
  race.referee = lb::World::Current().FindObjectOfType<GameController>();
  race.session->TapToStart();
  while (race.running() && race.session->seconds() < kWarmUpSeconds) race.session->Frame();
  return race;
}

// One whole frame of the four-racer test level in the middle of a race: the autopilot plays Blue
// while the three bots decide, scan, walk their agents and aim and fire their cannons; input,
// interface, physics, every component, routines, tweens, animation and cameras. When a racer
// reaches the last stage the race is started again and warmed up (untimed). Reports the
// allocations per frame as well; they come from events (pick-ups, shots, hits), not from the
// frames between them.
void BM_FourRacerFrame(benchmark::State& state) {
  Race race = StartRace();
  if (!race.running()) {
    state.SkipWithError("the four-racer level does not load");
    return;
  }
  std::size_t allocations = 0;
  for (auto _ : state) {
    if (!race.running()) {
      state.PauseTiming();
      race = {};  // the old world goes before the new one is made
      race = StartRace();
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
BENCHMARK(BM_FourRacerFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
