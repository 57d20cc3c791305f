#include <benchmark/benchmark.h>

#include <string>

#include "AllocationCounter.h"
#include "BenchAllocations.h"
#include "EngineReset.h"
#include "ShippedLevels.h"
#include "app/GameComponents.h"
#include "platform/data/BuildList.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/lifecycle/World.h"
#include "platform/log/Log.h"
#include "platform/navigation/NavigationService.h"
#include "platform/resources/Resources.h"
#include "platform/scenes/SceneManager.h"

namespace {

void FreshWorld() {
  lb::testing::ResetEngineForTests();
  lb::game::RegisterGameComponents(lb::ComponentRegistry::Current());
  lb::Resources::Current().SetContentRoot(bench::ShippedAssets());
  lb::World::Current().Service<lb::NavigationService>().set_mesh_cache(true);
}

// One shipped level loaded at once into a fresh world, as a finished background load completes
// it: the scene file read and parsed, its objects created and woken, its navigation mesh read
// from the level's cache file (baked when that is stale, see docs/level-format.md).
// Making the fresh world and unloading the level are not timed. For the instruction count of
// the load alone:
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect='lb::SceneManager::LoadScene*'
//            build/rel/bench/level_load_bench --benchmark_filter=Level2 --benchmark_min_time=0
void BM_LoadLevel(benchmark::State& state, const std::string& scenePath) {
  lb::Log::SetConsoleEnabled(false);
  std::size_t allocations = 0;
  int polygons = 0;
  for (auto _ : state) {
    state.PauseTiming();
    FreshWorld();
    state.ResumeTiming();
    const lb::testing::AllocationCounter counter;
    const auto loaded = lb::SceneManager::Current().LoadScene(scenePath);
    allocations += counter.count();
    polygons = lb::World::Current().Service<lb::NavigationService>().polygonCount();
    if (!loaded || polygons == 0) {
      state.SkipWithError(("the level does not load with a navigation mesh: " + scenePath).c_str());
      break;
    }
    state.PauseTiming();
    lb::World::Reset();
    state.ResumeTiming();
  }
  lb::testing::ReportAllocations(state, allocations);
  state.counters["polygons"] = polygons;
  lb::testing::ResetEngineForTests();
  lb::Log::SetConsoleEnabled(true);
}

// One benchmark per level of the build list, so that a new level is measured without an edit.
const bool kRegistered = [] {
  for (const std::string& scene : bench::ShippedLevelScenes())
    benchmark::RegisterBenchmark(("BM_LoadLevel/" + lb::BuildList::SceneName(scene)).c_str(), BM_LoadLevel, scene)
        ->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace
