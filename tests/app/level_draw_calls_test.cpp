// Every shipped level drawn mid-race, as a window draws it, in few draw calls: the racers, balls,
// walls and cannons are batched by mesh and material, whatever the art adds to them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "RaceLevel.h"
#include "ShippedBuild.h"
#include "platform/data/BuildList.h"
#include "platform/input/Screen.h"
#include "platform/lifecycle/World.h"
#include "platform/log/Log.h"
#include "platform/render/GlWindow.h"
#include "platform/render/OffscreenTarget.h"
#include "platform/render/SceneRenderer.h"

namespace lb::game {

namespace {

using lb::testing::ShippedAssets;

constexpr int kMostDrawCalls = 40;  // a frame's budget on a phone
constexpr int kRaceFrames = 1800;   // 30 s in: racers spread over fields, lanes and cannons

struct Shape {
  int width;
  int height;
};

TEST(LevelDrawCalls, EveryShippedLevelMidRaceDrawsWithinTheBudgetInEitherShape) {
  const lb::GlWindowSettings settings = lb::GlWindowSettings::Offscreen();
  auto opened = lb::GlWindow::Open(settings);
  ASSERT_TRUE(opened.ok()) << "no GL to draw with: " << opened.error();
  const auto window = std::move(*opened);
  auto made = lb::SceneRenderer::Create(window->dialect(), lb::SceneRendererSettings{});
  ASSERT_TRUE(made.ok()) << made.error();
  auto renderer = std::move(*made);

  const auto build = lb::ReadBuildList(ShippedAssets() / "build.json");
  ASSERT_TRUE(build && build->scenes.size() >= 2) << "no levels in the build list";
  lb::Log::SetConsoleEnabled(false);
  for (std::size_t i = 1; i < build->scenes.size(); ++i) {
    const std::string& scene = build->scenes[i];
    SCOPED_TRACE(scene);
    lb::testing::RaceSession session(scene, 1, lb::testing::LevelSource::Shipped);
    ASSERT_EQ(session.Open(), "");
    session.TapToStart();
    for (int frame = 0; frame < kRaceFrames && !session.decided(); ++frame) session.Frame();
    for (const Shape shape : {Shape{720, 1280}, Shape{1280, 720}}) {
      lb::Screen::SetSize(shape.width, shape.height);
      const lb::OffscreenTarget target(shape.width, shape.height);
      target.Bind();
      const lb::RenderStats stats = renderer->Render(lb::World::Current(), shape.width, shape.height, {});
      EXPECT_GT(stats.drawCalls, 0) << shape.width << "x" << shape.height << ": nothing drawn";
      EXPECT_LE(stats.drawCalls, kMostDrawCalls) << shape.width << "x" << shape.height;
    }
  }
  renderer.reset();
}

}  // namespace

}  // namespace lb::game
