// Frame time and draw calls of a scene of 2,000 primitives drawn offscreen. Needs a display
// (run it under xvfb-run where there is none); without one it says so and skips.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/camera/Camera.h"
#include "platform/effects/LineRenderer.h"
#include "platform/effects/Material.h"
#include "platform/effects/Mesh.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/effects/Renderer.h"
#include "platform/input/Screen.h"
#include "platform/lifecycle/World.h"
#include "platform/render/GlWindow.h"
#include "platform/render/OffscreenTarget.h"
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
  for (int i = 0; i < 32; ++i) line.SetPosition(i, {0, 1 + 0.2f * i, 0.5f * i});
  world.CreateGameObject("Sparks").AddComponent<lb::ParticleSystem>();
}

void RenderTwoThousandPrimitives(benchmark::State& state) {
  lb::GlWindowSettings settings;
  settings.width = settings.height = 64;
  settings.hidden = true;
  settings.fitToDisplay = false;
  settings.vsync = false;
  settings.samples = 0;
  std::string error;
  std::unique_ptr<lb::GlWindow> window = lb::GlWindow::Open(settings, error);
  std::unique_ptr<lb::SceneRenderer> renderer;
  if (window) renderer = lb::SceneRenderer::Create(window->dialect(), lb::SceneRendererSettings{}, error);
  if (!renderer) {
    state.SkipWithError(("skipped, no display or GL context: " + error).c_str());
    return;
  }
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
  renderer.reset();
  window.reset();
  lb::World::Reset();
}

}  // namespace

BENCHMARK(RenderTwoThousandPrimitives)->Unit(benchmark::kMillisecond)->UseRealTime();
