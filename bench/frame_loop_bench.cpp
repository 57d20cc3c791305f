#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "BenchAllocations.h"
#include "platform/lifecycle/World.h"

namespace {

class Spinner : public lb::Component {
 public:
  void Update() override { transform().Rotate({0, 90 * lb::World::Current().time().deltaTime(), 0}); }
};

// One frame of the bare loop with many objects that each do a little work per frame.
void BM_FrameLoop(benchmark::State& state) {
  lb::World::Reset();
  lb::World& world = lb::World::Current();
  for (int i = 0; i < state.range(0); ++i) world.CreateGameObject("spinner").AddComponent<Spinner>();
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
BENCHMARK(BM_FrameLoop)->Arg(100)->Arg(2000);

}  // namespace
