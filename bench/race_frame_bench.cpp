#include <benchmark/benchmark.h>

#include <memory>

#include "RaceLevel.h"
#include "AllocationCounter.h"
#include "BenchAllocations.h"

namespace {

constexpr std::uint32_t kSeed = 7;

std::unique_ptr<lb::testing::RaceSession> StartRace() {
  auto session = std::make_unique<lb::testing::RaceSession>("RaceCastle.json", kSeed);
  if (const std::string problem = session->Open(); !problem.empty()) return nullptr;
  session->TapToStart();
  return session;
}

// One whole frame of the castle test level while the autopilot races it: input, interface,
// physics, every component, routines, tweens, animation and cameras. Each race is played from its
// start to its end, then started again (untimed). Reports the allocations per frame as well;
// they come from events (pick-ups, shots, hits), not from the frames between them.
void BM_RaceFrame(benchmark::State& state) {
  std::unique_ptr<lb::testing::RaceSession> session = StartRace();
  if (!session) {
    state.SkipWithError("the test level does not load");
    return;
  }
  std::size_t allocations = 0;
  for (auto _ : state) {
    if (session->decided()) {
      state.PauseTiming();
      session.reset();
      session = StartRace();
      state.ResumeTiming();
    }
    const lb::testing::AllocationCounter counter;
    session->Frame();
    allocations += counter.count();
  }
  lb::testing::ReportAllocations(state, allocations);
}
BENCHMARK(BM_RaceFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
