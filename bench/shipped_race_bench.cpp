// Whole frames of every shipped level in the middle of a seeded autopilot race, and what each
// frame of that whole race allocates. scripts/bench reads both, and counts the frames'
// instructions under callgrind:
//   valgrind --tool=callgrind --instr-atstart=no --collect-atstart=no --toggle-collect='lb::World::Step(double)'
//     build/bench/bench/shipped_race_bench --benchmark_filter='Level2$'
// Instrumentation starts only at the measured frames, so the race up to its middle runs at
// valgrind's uninstrumented speed.
#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <string>

#include "MidRace.h"
#include "ShippedLevels.h"
#include "platform/data/BuildList.h"

namespace {

constexpr int kMeasuredFrames = 300;  // five seconds of the race from its middle on

// One whole frame (input, autopilot, World::Step) from the middle of the race on. The counters
// describe the whole race the middle was found with: its frames and the allocations of each
// (median, mean and most), from the frame after the tap to the result.
void BM_MidRaceFrame(benchmark::State& state, const std::string& scene) {
  bench::MidRace race = bench::StartMidRace(scene);
  if (!race.session || !race.whole.decided) {
    state.SkipWithError(("the level does not load or its race does not end: " + scene).c_str());
    return;
  }
  CALLGRIND_START_INSTRUMENTATION;
  for (auto _ : state) race.session->Frame();
  CALLGRIND_STOP_INSTRUMENTATION;
  state.counters["race_frames"] = static_cast<double>(race.whole.frames());
  state.counters["allocs_median"] = race.whole.MedianAllocations();
  state.counters["allocs_mean"] = race.whole.MeanAllocations();
  state.counters["allocs_max"] = race.whole.MaxAllocations();
  race.session.reset();
}

const bool kRegistered = [] {
  for (const std::string& scene : bench::ShippedLevelScenes())
    benchmark::RegisterBenchmark(("BM_MidRaceFrame/" + lb::BuildList::SceneName(scene)).c_str(), BM_MidRaceFrame, scene)
        ->Iterations(kMeasuredFrames)
        ->Unit(benchmark::kMicrosecond);
  return true;
}();

}  // namespace
