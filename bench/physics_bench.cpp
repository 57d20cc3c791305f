#include <benchmark/benchmark.h>

#include <array>

#include "AllocationCounter.h"
#include "BenchAllocations.h"
#include "platform/lifecycle/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace {

constexpr int kGroundLayer = 8;
constexpr float kStep = 0.02f;
constexpr int kColumns = 20;
constexpr int kRows = 15;  // 300 balls

// A stage: one ground box, 300 balls resting on it in a grid, four racers' capsules beside it.
struct Stage {
  lb::PhysicsWorld* physics = nullptr;
  std::array<lb::Rigidbody*, 4> racers{};
};

Stage BuildStage() {
  lb::World::Reset();
  lb::World& world = lb::World::Current();
  Stage stage;
  stage.physics = &world.Service<lb::PhysicsWorld>();

  lb::GameObject& ground = world.CreateGameObject("Ground");
  ground.set_layer(kGroundLayer);
  ground.transform().set_position({0.0f, -0.5f, 0.0f});
  ground.AddComponent<lb::BoxCollider>().set_size({60.0f, 1.0f, 60.0f});
  for (int i = 0; i < kColumns * kRows; ++i) {
    lb::GameObject& ball = world.CreateGameObject("Ball");
    ball.transform().set_position(
        {static_cast<float>(i % kColumns) * 1.2f - 12.0f, 0.25f, static_cast<float>(i / kColumns) * 1.2f - 9.0f});
    ball.AddComponent<lb::SphereCollider>().set_radius(0.25f);
    ball.AddComponent<lb::Rigidbody>();
  }
  for (int r = 0; r < 4; ++r) {
    lb::GameObject& racer = world.CreateGameObject("Racer");
    racer.transform().set_position({static_cast<float>(r) * 3.0f - 4.5f, 1.0f, 20.0f});
    auto& capsule = racer.AddComponent<lb::CapsuleCollider>();
    capsule.set_radius(0.4f);
    auto& body = racer.AddComponent<lb::Rigidbody>();
    body.set_constraints(lb::RigidbodyConstraints::FreezeRotation);
    stage.racers[static_cast<std::size_t>(r)] = &body;
  }
  for (int i = 0; i < 300; ++i) stage.physics->Simulate(kStep);  // settled and asleep
  return stage;
}

// Racers walk to and fro as the player's body does, given their velocity every step.
void DriveRacers(Stage& stage, int step) {
  const float direction = (step / 100) % 2 == 0 ? 1.0f : -1.0f;
  for (lb::Rigidbody* racer : stage.racers) racer->set_velocity({0.0f, 0.0f, 3.0f * direction});
}

void BM_StepRestingBallsAndWalkingRacers(benchmark::State& state) {
  Stage stage = BuildStage();
  int step = 0;
  DriveRacers(stage, step++);
  stage.physics->Simulate(kStep);  // the racers wake up
  const lb::testing::AllocationCounter counter;
  for (auto _ : state) {
    DriveRacers(stage, step++);
    stage.physics->Simulate(kStep);
  }
  lb::testing::ReportAllocations(state, counter.count());
  lb::World::Reset();
}
BENCHMARK(BM_StepRestingBallsAndWalkingRacers)->Unit(benchmark::kMicrosecond);

// The same with every ball kept awake: the cost before they fall asleep.
void BM_StepAwakeBallsAndWalkingRacers(benchmark::State& state) {
  Stage stage = BuildStage();
  std::vector<lb::Rigidbody*> balls;
  lb::World::Current().FindObjectsOfType(balls);
  int step = 0;
  for (lb::Rigidbody* ball : balls) ball->WakeUp();
  stage.physics->Simulate(kStep);  // waking moves them into Bullet's moving set once
  const lb::testing::AllocationCounter counter;
  for (auto _ : state) {
    for (lb::Rigidbody* ball : balls) ball->WakeUp();
    DriveRacers(stage, step++);
    stage.physics->Simulate(kStep);
  }
  lb::testing::ReportAllocations(state, counter.count());
  lb::World::Reset();
}
BENCHMARK(BM_StepAwakeBallsAndWalkingRacers)->Unit(benchmark::kMicrosecond);

// A bot's scan: everything within 25 m into ten slots, nearest kept.
void BM_OverlapSphereScan(benchmark::State& state) {
  Stage stage = BuildStage();
  std::array<lb::Collider*, 10> hits{};
  const float radius = static_cast<float>(state.range(0));
  stage.physics->OverlapSphereNonAlloc({0.0f, 1.0f, 0.0f}, radius, hits);  // sizes the reused buffers
  const lb::testing::AllocationCounter counter;
  for (auto _ : state) benchmark::DoNotOptimize(stage.physics->OverlapSphereNonAlloc({0.0f, 1.0f, 0.0f}, radius, hits));
  lb::testing::ReportAllocations(state, counter.count());
  lb::World::Reset();
}
BENCHMARK(BM_OverlapSphereScan)->Arg(1)->Arg(25);

// The player's probe of the ground ahead: straight down onto the "Ground" layer.
void BM_RaycastGroundProbe(benchmark::State& state) {
  Stage stage = BuildStage();
  lb::RaycastHit hit;
  stage.physics->Raycast({0.3f, 1.0f, 0.3f}, {0.0f, -2.0f, 0.0f}, hit);  // sizes Bullet's ray stack
  const lb::testing::AllocationCounter counter;
  for (auto _ : state)
    benchmark::DoNotOptimize(
        stage.physics->Raycast({0.3f, 1.0f, 0.3f}, {0.0f, -2.0f, 0.0f}, hit, lb::Mathf::Infinity, 1 << kGroundLayer));
  lb::testing::ReportAllocations(state, counter.count());
  lb::World::Reset();
}
BENCHMARK(BM_RaycastGroundProbe);

}  // namespace
