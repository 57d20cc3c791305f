/*
 * Draws whole scenes through the real GL path and judges the pixels by hue and the renderer by its
 * draw-call count, rather than comparing with stored pictures. The race scene is also written out
 * as a PNG for each screen shape; smaller cases cover the debug overlay, batching and the sky.
 * These share the RenderTest fixture: build the world, render some frames, then look at the image
 * and at stats, which holds the last frame. The closing test opens a window of its own and checks
 * its real framebuffer, so it has to run after the others.
 */
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>

#include "platform/debugdraw/Debug.h"
#include "platform/debugdraw/DebugDraw.h"
#include "platform/effects/LineRenderer.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInputSource.h"
#include "platform/render/GlApi.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Joystick.h"
#include "render_fixture.h"

namespace {

using lb::GameObject;
using lb::PrimitiveType;
using lb::Rgba;
using lb::Vec2;
using lb::Vec3;

// Pairs the colour given to a racer's objects with the hue looked for in the image; the two must
// be changed together.
struct RacerColour {
  const char* name;
  Rgba color;
  float hue;  // degrees
};

// Each hue follows from its colour. For Blue the largest channel is 0.95 and the smallest 0.15, so
// the hue is 240 + 60 * (0.15 - 0.35) / 0.8 = 225. Neighbouring racers stay at least 45 degrees
// apart, which keeps their counts separate.
constexpr std::array<RacerColour, 4> kRacers{{{"Blue", {0.15f, 0.35f, 0.95f, 1}, 225},
                                              {"Green", {0.2f, 0.75f, 0.25f, 1}, 125},
                                              {"Pink", {0.95f, 0.4f, 0.7f, 1}, 327},
                                              {"Purple", {0.55f, 0.25f, 0.85f, 1}, 270}}};
constexpr float kTitleHue = 50;  // the label's yellow
constexpr float kCyanHue = 180;  // its coloured word

// One case of the screenshot test: its name becomes the test's suffix and the stream operator lets
// GoogleTest print the case by that name. Each shape needs its own file, or the later case would
// overwrite the earlier picture.
struct ScreenShape {
  const char* name;
  int width;
  int height;
  const char* file;
  friend std::ostream& operator<<(std::ostream& out, const ScreenShape& s) { return out << s.name; }
};

class RaceScreenshot : public lb::testing::RenderTest, public ::testing::WithParamInterface<ScreenShape> {
 protected:
  // Four lanes with a racer each, a trajectory line, a burst of sparks, and over them a title,
  // a button and the joystick held by the pointer.
  lb::Text& BuildScene() {
    AddCamera({0, 15, -13}, {0, 0, 6});
    // The lanes are 0.3 high around y = 0.15, so their undersides lie at 0; the ground sits just
    // below to keep the two surfaces from coinciding.
    AddPrimitive("Ground", PrimitiveType::Plane, {0, -0.01f, 6}, {4, 1, 4}, Rgba{0.78f, 0.78f, 0.74f, 1});
    for (std::size_t i = 0; i < kRacers.size(); ++i) {
      // Lane centres fall at -4.5, -1.5, 1.5 and 4.5. With lanes 2.4 wide, a strip of 0.6 stays
      // free between neighbours.
      const float x = -4.5f + 3.0f * static_cast<float>(i);
      AddPrimitive(std::string(kRacers[i].name) + " lane", PrimitiveType::Box, {x, 0.15f, 6}, {2.4f, 0.3f, 26},
                   kRacers[i].color);
      AddPrimitive(std::string(kRacers[i].name) + " racer", PrimitiveType::Capsule,
                   {x, 1.3f, 1.0f + 2.0f * static_cast<float>(i)}, {0.8f, 0.5f, 0.8f}, kRacers[i].color);
      AddPrimitive(std::string(kRacers[i].name) + " ball", PrimitiveType::Sphere, {x + 0.6f, 0.8f, 10}, Vec3::one,
                   kRacers[i].color);
    }
    AddPrimitive("Wall", PrimitiveType::Cylinder, {-7, 1, 12}, {1, 1, 1}, Rgba{0.9f, 0.9f, 0.88f, 1});

    auto& line = world().CreateGameObject("Trajectory").AddComponent<lb::LineRenderer>();
    std::array<Vec3, 16> arc;
    for (std::size_t i = 0; i < arc.size(); ++i) {
      // Dividing by 15 makes t run from 0 to 1 with both ends included. The line goes from x = -3
      // to 3 and rises from 0.6 to nearly 2.1 in the middle, since t * (1 - t) peaks at 0.25.
      const float t = static_cast<float>(i) / (arc.size() - 1);
      arc[i] = {-3 + 6 * t, 0.6f + 6 * t * (1 - t), 2 + 12 * t};
    }
    line.SetPositions(arc);
    line.startWidth = line.endWidth = 0.35f;
    line.startColor = Rgba{1, 1, 1, 1};
    line.endColor = Rgba{1, 0.45f, 0.1f, 1};

    // The object stays dormant while the burst is configured; Awaken comes after the last field,
    // so the system wakes with these values instead of its defaults.
    GameObject& sparks = world().CreateDormantGameObject("Sparks");
    sparks.transform().set_position({2, 2.5f, 8});
    auto& burst = sparks.AddComponent<lb::ParticleSystem>();
    burst.loop = false;
    burst.burstCount = 80;
    burst.startSpeed = 5;
    burst.startSize = 0.5f;
    burst.startLifetime = 5;
    burst.startColor = Rgba{1, 0.6f, 0.1f, 1};
    world().Awaken(sparks);

    auto& canvas = world().CreateGameObject("Canvas").AddComponent<lb::Canvas>();
    lb::Transform& root = canvas.transform();
    GameObject& stick = AddRect("Stick", root, {0, 0}, {0, 0}, {0, 0});
    // Replaces the zero size given just above: the stick's area follows the whole canvas,
    // whichever screen shape is drawn.
    stick.GetComponent<lb::RectTransform>()->StretchToParent();
    stick.AddComponent<lb::Joystick>();

    GameObject& button = AddRect("Play", root, {0.5f, 0}, {0, 80}, {320, 110});
    button.AddComponent<lb::Image>().color = Rgba{0.1f, 0.12f, 0.16f, 0.9f};
    button.AddComponent<lb::Button>();
    auto& caption = AddRect("Caption", button.transform(), {0.5f, 0.5f}, {0, 0}, {320, 110}).AddComponent<lb::Text>();
    caption.text = "Play";
    caption.fontSize = 48;

    auto& title = AddRect("Title", root, {0.5f, 1}, {0, -70}, {640, 140}).AddComponent<lb::Text>();
    // Only the second word carries a colour tag, so this one label shows both hues the test looks
    // for: its own yellow on the first word and cyan on the rest.
    title.text = "<b>Lane</b><color=#00ffff>breaker</color>";
    title.fontSize = 80;
    title.color = Rgba{1, 0.85f, 0.1f, 1};
    return title;
  }
};

TEST_P(RaceScreenshot, EveryRacerColourTheLabelAndTheJoystickShow) {
  const ScreenShape& shape = GetParam();
  lb::Text& title = BuildScene();
  auto& input = lb::Input::InstallSource<lb::ScriptedInputSource>();
  // Pointer positions depend on the shape: (360, 384) for Phone and (640, 216) for Landscape.
  const Vec2 press{static_cast<float>(shape.width) * 0.5f, static_cast<float>(shape.height) * 0.3f};
  input.PressPointer(press);
  // A frame passes between press and move, so the press is taken at its own point and the move
  // counts as a drag from there. The pointer is never released, which keeps the joystick held
  // during the rendered frames.
  StepFrames(1);
  input.MovePointer(press + Vec2{60, 40});
  const lb::PixelImage image = RenderFrames(shape.width, shape.height, 20);
  // Written before the colour checks, so a case that fails them still leaves its picture to look
  // at.
  const lb::Status written = lb::WritePng(image, shape.file);
  ASSERT_TRUE(written.ok()) << written.error();

  const int pixels = image.width * image.height;
  // A fiftieth of the image is 18432 pixels in either shape, as both have 921600.
  for (const RacerColour& racer : kRacers)
    EXPECT_GT(lb::testing::CountHue(image, racer.hue, 12), pixels / 50) << racer.name << " covers too little";

  const lb::Rect box = title.screenRect();
  const int x0 = static_cast<int>(box.x);
  // The rectangle measures y upwards from the bottom, while image rows count down from the top, so
  // its upper edge gives the smaller row. With a height of 1280, a box at y = 1070 that is 140
  // high covers rows 70 to 210.
  const int y0 = static_cast<int>(static_cast<float>(image.height) - box.y - box.height);
  const int x1 = static_cast<int>(box.x + box.width);
  const int y1 = static_cast<int>(static_cast<float>(image.height) - box.y);
  EXPECT_GT(lb::testing::CountHue(image, kTitleHue, 12, x0, y0, x1, y1), 400) << "yellow letters";
  EXPECT_GT(lb::testing::CountHue(image, kCyanHue, 12, x0, y0, x1, y1), 400) << "cyan letters";
  EXPECT_TRUE(world().FindObjectOfType<lb::Joystick>()->isVisible());
  EXPECT_LT(stats.drawCalls, 40);
}

INSTANTIATE_TEST_SUITE_P(Render, RaceScreenshot,
                         ::testing::Values(ScreenShape{"Phone", 720, 1280, LB_RENDER_TEST_OUTPUT "/render_test.png"},
                                           ScreenShape{"Landscape", 1280, 720,
                                                       LB_RENDER_TEST_OUTPUT "/render_test_landscape.png"}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

constexpr float kMagentaHue = 300;

// Asks for its shapes again in every OnDrawDebug call, because they last for one frame only.
struct MagentaMarker final : lb::Component, lb::DebugDrawHandler {
  void OnDrawDebug() override {
    lb::Debug::DrawBox(lb::World::Current(), {0, 1, 0}, {3, 2, 3}, Rgba::magenta);
    lb::Debug::DrawLabel(lb::World::Current(), {0, 3, 0}, "marker", Rgba::magenta, 24);
  }
};

using DebugOverlay = lb::testing::RenderTest;

TEST_F(DebugOverlay, DebugShapesShowOnlyWhileTheOverlayIs) {
  AddCamera({0, 8, -8}, {0, 0, 0});
  AddPrimitive("Ground", PrimitiveType::Plane, Vec3::zero, Vec3::one, Rgba::gray);
  world().CreateGameObject("Marker").AddComponent<MagentaMarker>();
  // The same scene is rendered before and after switching the overlay on, and nothing else in it
  // is magenta. That is why the first count can be held to exactly zero, while the second must
  // pass 2048 pixels.
  const int hidden = lb::testing::CountHue(RenderFrames(320, 320, 2), kMagentaHue, 12);
  lb::Debug::SetOverlayVisible(lb::World::Current(), true);
  const int shown = lb::testing::CountHue(RenderFrames(320, 320, 2), kMagentaHue, 12);
  EXPECT_EQ(hidden, 0);
  EXPECT_GT(shown, 320 * 320 / 50);
  EXPECT_TRUE(world().Service<lb::DebugDraw>().solids().empty()) << "one-frame shapes go once drawn";
}

using DrawCalls = lb::testing::RenderTest;

TEST_F(DrawCalls, StayFewHoweverManyPrimitivesAndColours) {
  AddCamera({0, 40, -40}, {0, 0, 0});
  constexpr PrimitiveType kShapes[] = {PrimitiveType::Box,      PrimitiveType::Sphere, PrimitiveType::Capsule,
                                       PrimitiveType::Cylinder, PrimitiveType::Quad,   PrimitiveType::Plane,
                                       PrimitiveType::Cone};
  for (int i = 0; i < 2000; ++i) {
    const float hue = static_cast<float>(i % 50) / 50.0f;
    // Transparency and shape both repeat every seven pieces, so the half-clear ones are exactly
    // the boxes: one see-through kind beside six opaque kinds, over 50 colours.
    const Rgba colour{hue, 1 - hue, 0.5f, i % 7 == 0 ? 0.5f : 1.0f};
    AddPrimitive("Piece", kShapes[static_cast<std::size_t>(i) % std::size(kShapes)],
                 {static_cast<float>(i % 50) - 25, 0.5f, static_cast<float>(i / 50) - 20}, Vec3::one * 0.4f, colour);
  }
  for (int i = 0; i < 20; ++i) {
    auto& line = world().CreateGameObject("Line").AddComponent<lb::LineRenderer>();
    const std::array<Vec3, 2> ends{Vec3{-20, 1, static_cast<float>(i)}, Vec3{20, 1, static_cast<float>(i)}};
    line.SetPositions(ends);
  }
  for (int i = 0; i < 5; ++i) world().CreateGameObject("Burst").AddComponent<lb::ParticleSystem>();
  RenderFrames(640, 360, 2);
  EXPECT_GE(stats.instances, 2000);
  // The 20 lines and 5 particle systems would already take 25 calls if drawn one by one, and the
  // pieces 2000 more, so the limit holds only if things are drawn together.
  EXPECT_LT(stats.drawCalls, 40);
}

}  // namespace

namespace {

using Sky = lb::testing::RenderTest;

// Behind an empty scene: a sky that deepens upwards, the ground below the horizon, in one call.
TEST_F(Sky, FillsTheViewAboveAndBelowTheHorizonInOneDraw) {
  // Without a camera this frame gives the baseline count; the camera added next must raise it by
  // exactly one, the sky's own call.
  RenderFrames(64, 64, 1);
  const int withoutCamera = stats.drawCalls;
  AddCamera({0, 5, 0}, {0, 5, 10});  // level: the horizon splits the view
  const lb::PixelImage image = RenderFrames(64, 64, 1);
  EXPECT_EQ(stats.drawCalls, withoutCamera + 1);

  // Row 0 is the top of the image. With a level camera the horizon lies at the middle of the 64
  // rows, so row 30 is just above it and row 63 is the ground nearest the viewer.
  const lb::testing::Hsv zenith = lb::testing::ToHsv(image.at(32, 0));
  const lb::testing::Hsv horizon = lb::testing::ToHsv(image.at(32, 30));
  const lb::testing::Hsv ground = lb::testing::ToHsv(image.at(32, 63));
  EXPECT_NEAR(zenith.hue, 215, 20);
  EXPECT_GT(zenith.saturation, horizon.saturation + 0.2f) << "paler towards the horizon";
  EXPECT_GT(horizon.value, ground.value + 0.1f) << "the ground below is darker than the haze";
  EXPECT_NEAR(ground.hue, 200, 25);
}

// What the window really shows of a frame cleared to one colour: a window that only says it
// grew leaves the rest unpainted.
bool PaintsEveryCorner(lb::GlWindow& window) {
  window.Swap();  // as the host does every frame; the driver takes up a new size there
  const int width = window.drawableWidth();
  const int height = window.drawableHeight();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // A scissor box left enabled would confine glClear to its rectangle, and the corners would look
  // unpainted whatever the window did.
  glDisable(GL_SCISSOR_TEST);
  glClearColor(1, 0, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  const lb::PixelImage image = lb::ReadFramebuffer(width, height);
  // Full red with no green tells the clear colour from both black and white leftovers. Corners
  // suffice because a buffer that kept its old size would miss at least one of them.
  for (const auto& [x, y] : {std::pair{0, 0}, {width - 1, 0}, {0, height - 1}, {width - 1, height - 1}})
    if (image.at(x, y)[0] != 255 || image.at(x, y)[1] != 0) return false;
  return true;
}

// Fullscreen fills the display (1280 x 1024 here), and leaving it gives back the window's size.
// Last of the program: its window's context replaces the suites' one.
TEST(WindowShape, FullscreenFillsTheDisplayAndLeavingItGivesTheSizeBack) {
  lb::GlWindowSettings settings;
  settings.width = 320;
  settings.height = 200;
  // The window must open at exactly 320 x 200, since that size is compared again after leaving
  // fullscreen.
  settings.fitToDisplay = false;
  settings.vsync = false;
  settings.samples = 0;
  auto opened = lb::GlWindow::Open(settings);
  ASSERT_TRUE(opened.ok()) << opened.error();
  const auto window = std::move(*opened);
  // Asks the window anew at each call, so every comparison sees the size after the latest change.
  const auto size = [&window] { return std::pair{window->drawableWidth(), window->drawableHeight()}; };
  ASSERT_EQ(size(), std::pair(320, 200));
  window->SetFullscreen(true);
  EXPECT_TRUE(window->isFullscreen());
  EXPECT_EQ(size(), std::pair(1280, 1024));
  EXPECT_TRUE(PaintsEveryCorner(*window));
  window->SetFullscreen(false);
  EXPECT_FALSE(window->isFullscreen());
  EXPECT_EQ(size(), std::pair(320, 200));
  EXPECT_TRUE(PaintsEveryCorner(*window));
}

}  // namespace
