// What the renderer costs: every shipped level in the middle of an autopilot race, gathered and
// batched (no display needed) and drawn offscreen; and a scene of 2,000 primitives drawn
// offscreen. Drawing needs a display (run it under xvfb-run where there is none); without one
// those benchmarks say so and skip. The gather's instructions a frame, under callgrind:
//   valgrind --tool=callgrind --instr-atstart=no --collect-atstart=no --toggle-collect='lb::SceneGather::Collect*'
//     build/bench/bench/render_bench --benchmark_filter='Gather/Level2$'
#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <memory>
#include <string>

#include "AllocationCounter.h"
#include "BenchAllocations.h"
#include "MidRace.h"
#include "ShippedLevels.h"
#include "platform/camera/Camera.h"
#include "platform/data/BuildList.h"
#include "platform/effects/RenderLists.h"
#include "platform/effects/LineRenderer.h"
#include "platform/effects/Material.h"
#include "platform/effects/Mesh.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/effects/Renderer.h"
#include "platform/input/Screen.h"
#include "platform/lifecycle/World.h"
#include "platform/render/GlWindow.h"
#include "platform/render/OffscreenTarget.h"
#include "platform/render/SceneGather.h"
#include "platform/render/SceneRenderer.h"
#include "platform/scene/Transform.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kPrimitives = 2000;

void BuildArena(lb::World& world) {
  lb::GameObject& camera = world.CreateGameObject("Main Camera");
  camera.transform().set_position({0, 30, -35});
  camera.transform().LookAt({0, 0, 5});
  camera.AddComponent<lb::Camera>();
  constexpr lb::PrimitiveType kShapes[] = {lb::PrimitiveType::Box, lb::PrimitiveType::Sphere,
                                           lb::PrimitiveType::Capsule, lb::PrimitiveType::Cylinder};
  const lb::Rgba kColours[] = {{0.15f, 0.35f, 0.95f, 1},
                               {0.2f, 0.75f, 0.25f, 1},
                               {0.95f, 0.4f, 0.7f, 1},
                               {0.55f, 0.25f, 0.85f, 1},
                               {0.9f, 0.9f, 0.88f, 1}};
  for (int i = 0; i < kPrimitives; ++i) {
    lb::GameObject& piece = world.CreateGameObject("Piece");
    piece.transform().set_position({static_cast<float>(i % 50) - 25.0f, 0.5f, static_cast<float>(i / 50) - 15.0f});
    piece.transform().set_localScale(lb::Vec3::one * 0.6f);
    piece.AddComponent<lb::MeshFilter>().primitive = kShapes[i % 4];
    piece.AddComponent<lb::MeshRenderer>().material().color = kColours[i % 5];
  }
  auto& line = world.CreateGameObject("Trajectory").AddComponent<lb::LineRenderer>();
  line.set_positionCount(32);
  for (int i = 0; i < 32; ++i) line.SetPosition(i, {0, 1 + 0.2f * static_cast<float>(i), 0.5f * static_cast<float>(i)});
  world.CreateGameObject("Sparks").AddComponent<lb::ParticleSystem>();
}

// A hidden window whose context the renderer draws with; none without a display.
struct GlContext {
  std::unique_ptr<lb::GlWindow> window;
  std::unique_ptr<lb::SceneRenderer> renderer;  // declared after the window: its GL objects go first
  std::string error;

  GlContext() {
    const lb::GlWindowSettings settings = lb::GlWindowSettings::Offscreen();
    auto opened = lb::GlWindow::Open(settings);
    if (!opened) {
      error = opened.error();
      return;
    }
    window = std::move(*opened);
    auto made = lb::SceneRenderer::Create(window->dialect(), lb::SceneRendererSettings{});
    if (!made) {
      error = made.error();
      return;
    }
    renderer = std::move(*made);
  }
};

// Gathering and batching what the main camera sees, once after each frame of the race from its
// middle on (the frame itself untimed), so moving racers are gathered as they move.
void BM_LevelGather(benchmark::State& state, const std::string& scene) {
  bench::MidRace race = bench::StartMidRace(scene);
  if (!race.session || !lb::Camera::main(lb::World::Current())) {
    state.SkipWithError(("the level does not load with a camera: " + scene).c_str());
    return;
  }
  const lb::World& world = lb::World::Current();
  lb::SceneGather gather;
  lb::Vec3 eye = lb::Camera::main(lb::World::Current())->transform().position();
  lb::Vec3 forward = lb::Camera::main(lb::World::Current())->transform().forward();
  gather.Collect(world, eye, forward);  // the lists grow to the level's size once
  std::size_t allocations = 0;
  CALLGRIND_START_INSTRUMENTATION;
  for (auto _ : state) {
    state.PauseTiming();
    race.session->Frame();
    if (const lb::Camera* camera = lb::Camera::main(lb::World::Current())) {
      eye = camera->transform().position();
      forward = camera->transform().forward();
    }
    state.ResumeTiming();
    const lb::testing::AllocationCounter counter;
    gather.Collect(world, eye, forward);
    allocations += counter.count();
  }
  CALLGRIND_STOP_INSTRUMENTATION;
  lb::testing::ReportAllocations(state, allocations);
  const lb::RenderLists* lists = world.FindService<lb::RenderLists>();
  state.counters["mesh_renderers"] = lists ? static_cast<double>(lists->meshes().size()) : 0;
  state.counters["instances"] = static_cast<double>(gather.meshes().instances().size());
  state.counters["batches"] = static_cast<double>(gather.meshes().batches().size());
}

// The whole frame's drawing, gather and batch included, offscreen at the window's default size.
void BM_LevelDraw(benchmark::State& state, const std::string& scene) {
  constexpr int kPortraitWidth = 720;
  constexpr int kPortraitHeight = 1280;
  GlContext gl;
  if (!gl.renderer) {
    state.SkipWithError(("skipped, no display or GL context: " + gl.error).c_str());
    return;
  }
  bench::MidRace race = bench::StartMidRace(scene);
  if (!race.session) {
    state.SkipWithError(("the level does not load: " + scene).c_str());
    return;
  }
  lb::Screen::SetSize(kPortraitWidth, kPortraitHeight);
  lb::RenderStats stats;
  {
    const lb::OffscreenTarget target(kPortraitWidth, kPortraitHeight);  // goes before the context does
    for (auto _ : state) {
      state.PauseTiming();
      race.session->Frame();
      state.ResumeTiming();
      target.Bind();
      stats = gl.renderer->Render(lb::World::Current(), kPortraitWidth, kPortraitHeight, {});
      gl.window->Finish();
    }
  }
  state.counters["draw_calls"] = stats.drawCalls;
  state.counters["instances"] = stats.instances;
  state.SetLabel(gl.window->description());
  race.session.reset();
}

const bool kLevelsRegistered = [] {
  for (const std::string& scene : bench::ShippedLevelScenes()) {
    const std::string level = lb::BuildList::SceneName(scene);
    benchmark::RegisterBenchmark(("BM_LevelGather/" + level).c_str(), BM_LevelGather, scene)
        ->Iterations(300)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("BM_LevelDraw/" + level).c_str(), BM_LevelDraw, scene)
        ->Iterations(120)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  return true;
}();

void RenderTwoThousandPrimitives(benchmark::State& state) {
  GlContext gl;
  if (!gl.renderer) {
    state.SkipWithError(("skipped, no display or GL context: " + gl.error).c_str());
    return;
  }
  lb::SceneRenderer* renderer = gl.renderer.get();
  lb::GlWindow* window = gl.window.get();
  lb::World::Reset();
  lb::World& world = lb::World::Current();
  lb::Screen::SetSize(kWidth, kHeight);
  BuildArena(world);
  world.Step(1.0 / 60.0);
  lb::RenderStats stats;
  {
    const lb::OffscreenTarget target(kWidth, kHeight);  // goes before the context does
    for (auto _ : state) {
      target.Bind();
      stats = renderer->Render(world, kWidth, kHeight, {});
      window->Finish();
    }
  }
  state.counters["draw_calls"] = stats.drawCalls;
  state.counters["instances"] = stats.instances;
  state.counters["cpu_record_ms"] = stats.renderSeconds * 1000.0;
  state.SetLabel(window->description());
  lb::World::Reset();
}

}  // namespace

BENCHMARK(RenderTwoThousandPrimitives)->Unit(benchmark::kMillisecond)->UseRealTime();
