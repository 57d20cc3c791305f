#include <benchmark/benchmark.h>

#include <array>

#include "AllocationCounter.h"
#include "BenchAllocations.h"
#include "platform/lifecycle/World.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavigationService.h"

namespace {

constexpr std::size_t kLanes = 4;
constexpr float kLaneWidth = 3.0f;    // m
constexpr float kLaneLength = 60.0f;  // m
constexpr float kLaneGap = 1.5f;      // m between lanes

float LaneX(std::size_t lane) { return (static_cast<float>(lane) - 1.5f) * (kLaneWidth + kLaneGap); }

// Four parallel lanes of boxes with a few walls to walk around on each.
lb::NavMeshBuildSource FourLaneLevel() {
  lb::NavMeshBuildSource source;
  for (std::size_t lane = 0; lane < kLanes; ++lane) {
    const float x = LaneX(lane);
    source.AddBox({x, -0.5f, 0}, {kLaneWidth, 1, kLaneLength});
    for (float z : {-15.0f, 0.0f, 15.0f}) source.AddObstacleBox({x + (lane % 2 ? 0.6f : -0.6f), 1, z}, {1.2f, 2, 0.5f});
  }
  return source;
}

void BM_BakeFourLaneLevel(benchmark::State& state) {
  lb::World::Reset();
  auto& navigation = lb::World::Current().Service<lb::NavigationService>();
  const lb::NavMeshBuildSource level = FourLaneLevel();
  const lb::testing::AllocationCounter counter;
  for (auto _ : state) benchmark::DoNotOptimize(navigation.Bake(level));
  lb::testing::ReportAllocations(state, counter.count());
  state.counters["polygons"] = navigation.polygonCount();
  lb::World::Reset();
}
BENCHMARK(BM_BakeFourLaneLevel)->Unit(benchmark::kMillisecond);

// The size of the largest levels: four 50 m stages, each a 38 x 16 m field and four 6 m lanes
// 1 m apart with 0.2 m curbs along both edges in 2 m pieces, joined to the next stage by 4 m
// bridges; the last stage is one wide floor.
lb::NavMeshBuildSource FourStagesWithCurbs() {
  lb::NavMeshBuildSource source;
  for (int stage = 0; stage < 3; ++stage) {
    const float z0 = 50.0f * static_cast<float>(stage);
    source.AddBox({-3, -0.5f, z0 + 8}, {38, 1, 16});
    for (std::size_t lane = 0; lane < kLanes; ++lane) {
      const float x = -10.5f + 7.0f * static_cast<float>(lane);
      source.AddBox({x, -0.5f, z0 + 28}, {6, 1, 24});
      for (float z = z0 + 17; z < z0 + 40; z += 2.0f)
        for (float side : {-2.9f, 2.9f}) source.AddBox({x + side, 0.1f, z}, {0.2f, 0.2f, 1.9f});
      source.AddBox({x, -0.25f, z0 + 45}, {4, 0.5f, 10});
    }
  }
  source.AddBox({0, -0.5f, 175}, {32, 1, 50});
  return source;
}

void BM_BakeFourStagesWithCurbs(benchmark::State& state) {
  lb::World::Reset();
  auto& navigation = lb::World::Current().Service<lb::NavigationService>();
  lb::NavMeshBuildSettings settings;
  settings.cellSize = 0.25f;  // as the game's build file sets it
  navigation.set_settings(settings);
  const lb::NavMeshBuildSource level = FourStagesWithCurbs();
  for (auto _ : state) benchmark::DoNotOptimize(navigation.Bake(level));
  state.counters["boxes"] = static_cast<double>(level.boxes.size());
  state.counters["polygons"] = navigation.polygonCount();
  lb::World::Reset();
}
BENCHMARK(BM_BakeFourStagesWithCurbs)->Unit(benchmark::kMillisecond);

void BM_WalkFourAgents(benchmark::State& state) {
  lb::World::Reset();
  lb::World& world = lb::World::Current();
  auto& navigation = world.Service<lb::NavigationService>();
  navigation.Bake(FourLaneLevel());
  std::array<lb::NavMeshAgent*, kLanes> agents{};
  std::array<float, kLanes> ends{};
  for (std::size_t lane = 0; lane < kLanes; ++lane) {
    lb::GameObject& bot = world.CreateGameObject("Bot");
    bot.transform().set_position({LaneX(lane), 0, -28});
    agents[lane] = &bot.AddComponent<lb::NavMeshAgent>();
    ends[lane] = 28.0f;
    agents[lane]->SetDestination({LaneX(lane), 0, ends[lane]});
  }
  const lb::testing::AllocationCounter counter;
  for (auto _ : state) {
    navigation.UpdateAgents(1.0f / 60.0f);
    // Back and forth along the lane, so that every iteration walks.
    for (std::size_t lane = 0; lane < kLanes; ++lane)
      if (agents[lane]->remainingDistance() <= 0.0f) {
        ends[lane] = -ends[lane];
        agents[lane]->SetDestination({LaneX(lane), 0, ends[lane]});
      }
  }
  lb::testing::ReportAllocations(state, counter.count());
  lb::World::Reset();
}
BENCHMARK(BM_WalkFourAgents);

}  // namespace
