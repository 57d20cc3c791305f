#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "BenchAllocations.h"
#include "platform/lifecycle/World.h"

namespace {

class Spinner : public lb::Component {
 public:
  void Update() override { transform().Rotate({0, 90 * lb::World::Current().time().deltaTime(), 0}); }
};

// Times one frame at a time after a first one, then drops the world.
void StepAndReport(benchmark::State& state, lb::World& world) {
  world.Step(1.0 / 60);
  std::size_t allocations = 0;
  for (auto _ : state) {
    lb::testing::AllocationCounter counter;
    world.Step(1.0 / 60);
    allocations += counter.count();
  }
  lb::testing::ReportAllocations(state, allocations);
  lb::World::Reset();
}

// One frame of the bare loop with many objects that each do a little work per frame.
void BM_FrameLoop(benchmark::State& state) {
  lb::World::Reset();
  lb::World& world = lb::World::Current();
  for (int i = 0; i < state.range(0); ++i) world.CreateGameObject("spinner").AddComponent<Spinner>();
  StepAndReport(state, world);
}
BENCHMARK(BM_FrameLoop)->Arg(100)->Arg(2000);

// Takes part in no pass of the loop, as most components of a level (shapes, colliders, markers).
class Marker : public lb::Component {
 public:
  void OnEnable() override { ++enables; }
  int enables = 0;
};

// One frame of a level-like world: many components without loop handlers, a few that work every
// frame, and some pooled copies that were never enabled.
void BM_FrameLoopMostlyQuiet(benchmark::State& state) {
  lb::World::Reset();
  lb::World& world = lb::World::Current();
  for (int i = 0; i < state.range(0); ++i) world.CreateGameObject("marker").AddComponent<Marker>();
  for (int i = 0; i < 200; ++i) {
    auto& pooled = world.CreateGameObject("pooled");
    pooled.SetActive(false);
    pooled.AddComponent<Spinner>();
  }
  for (int i = 0; i < 15; ++i) world.CreateGameObject("spinner").AddComponent<Spinner>();
  StepAndReport(state, world);
}
BENCHMARK(BM_FrameLoopMostlyQuiet)->Arg(3000);

}  // namespace
