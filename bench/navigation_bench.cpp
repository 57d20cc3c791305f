#include <benchmark/benchmark.h>

#include <array>

#include "AllocationCounter.h"
#include "BenchAllocations.h"
#include "platform/lifecycle/World.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavigationService.h"

namespace {

constexpr int kLanes = 4;
constexpr float kLaneWidth = 3.0f;   // m
constexpr float kLaneLength = 60.0f;  // m
constexpr float kLaneGap = 1.5f;     // m between lanes

float LaneX(int lane) { return (lane - 1.5f) * (kLaneWidth + kLaneGap); }

// Four parallel lanes of boxes with a few walls to walk around on each.
lb::NavMeshBuildSource FourLaneLevel() {
  lb::NavMeshBuildSource source;
  for (int lane = 0; lane < kLanes; ++lane) {
    const float x = LaneX(lane);
    source.AddBox({x, -0.5f, 0}, {kLaneWidth, 1, kLaneLength});
    for (float z : {-15.0f, 0.0f, 15.0f})
      source.AddObstacleBox({x + (lane % 2 ? 0.6f : -0.6f), 1, z}, {1.2f, 2, 0.5f});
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

void BM_WalkFourAgents(benchmark::State& state) {
  lb::World::Reset();
  lb::World& world = lb::World::Current();
  auto& navigation = world.Service<lb::NavigationService>();
  navigation.Bake(FourLaneLevel());
  std::array<lb::NavMeshAgent*, kLanes> agents{};
  std::array<float, kLanes> ends{};
  for (int lane = 0; lane < kLanes; ++lane) {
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
    for (int lane = 0; lane < kLanes; ++lane)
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
