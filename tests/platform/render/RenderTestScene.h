/*
 * Provides the base fixture and the pixel measurements for tests that draw a scene and inspect the
 * resulting image. A suite opens one hidden window and one renderer, and each test builds its
 * objects in the engine's world with the Add helpers. RenderFrames() then steps the world, draws
 * into an offscreen target and returns the pixels, which CountHue() can search for a colour.
 * Comparing by hue lets a test recognise an object although shading changes its brightness.
 */
#pragma once

#include <cmath>
#include <memory>
#include <string>

#include "EngineTest.h"
#include "platform/camera/Camera.h"
#include "platform/effects/Material.h"
#include "platform/effects/Mesh.h"
#include "platform/effects/Renderer.h"
#include "platform/input/Screen.h"
#include "platform/render/GlWindow.h"
#include "platform/render/OffscreenTarget.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Screenshot.h"
#include "platform/scene/Transform.h"
#include "platform/ui/RectTransform.h"

namespace lb::testing {

// Hue (degrees), saturation and value of one pixel.
struct Hsv {
  float hue = 0;
  float saturation = 0;
  float value = 0;
};

// Reads three bytes in the order red, green, blue. Magenta (255, 0, 255) has red as its maximum,
// giving (0 - 1) / 1 + 6 = 5 and a hue of 300; without the added 6 it would be -60.
inline Hsv ToHsv(const std::uint8_t* rgb) {
  const float r = rgb[0] / 255.0f;
  const float g = rgb[1] / 255.0f;
  const float b = rgb[2] / 255.0f;
  const float hi = std::max({r, g, b});
  const float lo = std::min({r, g, b});
  const float range = hi - lo;
  Hsv hsv{0, hi > 0 ? range / hi : 0, hi};
  // Greys have no hue and would divide by zero below, so they keep hue 0 and saturation 0.
  if (range <= 0) return hsv;
  if (hi == r)
    hsv.hue = 60.0f * std::fmod((g - b) / range + 6.0f, 6.0f);
  else if (hi == g)
    hsv.hue = 60.0f * ((b - r) / range + 2.0f);
  else
    hsv.hue = 60.0f * ((r - g) / range + 4.0f);
  return hsv;
}

// Hue is a circle, so 350 and 10 are 20 degrees apart: the plain difference is 340, and 360 - 340
// is smaller.
inline float HueDistance(float a, float b) {
  const float d = std::fmod(std::abs(a - b), 360.0f);
  return std::min(d, 360.0f - d);
}

// Pixels of a strong colour near a hue, inside a region (top-down rows) of the image.
inline int CountHue(const PixelImage& image, float hue, float tolerance, int x0 = 0, int y0 = 0, int x1 = -1,
                    int y1 = -1) {
  // A negative end means the image's edge. Bounds outside the image are clamped in the loops, so a
  // region may overlap it safely.
  if (x1 < 0) x1 = image.width;
  if (y1 < 0) y1 = image.height;
  int count = 0;
  for (int y = std::max(y0, 0); y < std::min(y1, image.height); ++y)
    for (int x = std::max(x0, 0); x < std::min(x1, image.width); ++x) {
      const Hsv p = ToHsv(image.at(x, y));
      // Weak and dark pixels are skipped first, because their hue is unstable and a grey would
      // otherwise count as red.
      if (p.saturation > 0.35f && p.value > 0.2f && HueDistance(p.hue, hue) <= tolerance) ++count;
    }
  return count;
}

// A hidden window whose GL context draws into offscreen targets, shared by a suite's cases.
class RenderTest : public EngineTest {
 protected:
  static void SetUpTestSuite() {
    GlWindowSettings settings;
    settings.width = settings.height = 64;
    settings.hidden = true;
    settings.fitToDisplay = false;
    settings.vsync = false;
    settings.samples = 0;
    // A failure here is not reported at once. It leaves renderer_ null and the reason in error_,
    // and SetUp() then fails each test with that text.
    window_ = GlWindow::Open(settings, error_);
    if (window_) renderer_ = SceneRenderer::Create(window_->dialect(), SceneRendererSettings{}, error_);
  }
  static void TearDownTestSuite() {
    // The renderer goes first, while the window's GL context that it drew with still exists.
    renderer_.reset();
    window_.reset();
  }
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_TRUE(renderer_) << "no GL to draw with: " << error_;
  }

  // Steps and draws the frames at the given size, and reads the last one back.
  PixelImage RenderFrames(int width, int height, int frames, const FrameOverlay& overlay = {}) {
    Screen::SetSize(width, height);
    const OffscreenTarget target(width, height);
    EXPECT_TRUE(target.complete());
    for (int i = 0; i < frames; ++i) {
      StepFrames(1);
      // Bound anew for each frame, after the step, so drawing goes to this target whatever was
      // bound in between.
      target.Bind();
      stats = renderer_->Render(world(), width, height, overlay);
    }
    // Reads the framebuffer while the target is still alive. With frames at 0 nothing would have
    // been bound or drawn.
    return ReadFramebuffer(width, height);
  }

  static GameObject& AddCamera(Vec3 position, Vec3 lookAt) {
    GameObject& object = world().CreateGameObject("Main Camera");
    object.transform().set_position(position);
    object.transform().LookAt(lookAt);
    // A near-grey with a saturation of about 0.08, far below the 0.35 that CountHue() asks for, so
    // the background is not counted as an object's colour.
    object.AddComponent<Camera>().backgroundColor = Rgba{0.55f, 0.57f, 0.6f, 1};
    return object;
  }

  static GameObject& AddPrimitive(std::string name, PrimitiveType primitive, Vec3 position, Vec3 scale, Rgba colour) {
    GameObject& object = world().CreateGameObject(std::move(name));
    object.transform().set_position(position);
    object.transform().set_localScale(scale);
    object.AddComponent<MeshFilter>().primitive = primitive;
    object.AddComponent<MeshRenderer>().material().color = colour;
    return object;
  }

  // An interface object by its lower-left corner and size in canvas units.
  static GameObject& AddRect(std::string name, Transform& parent, Vec2 anchor, Vec2 position, Vec2 size) {
    GameObject& object = world().CreateGameObject(std::move(name));
    object.transform().SetParent(&parent, false);
    auto& layout = object.AddComponent<RectTransform>();
    layout.anchorMin = layout.anchorMax = layout.pivot = anchor;
    layout.anchoredPosition = position;
    layout.sizeDelta = size;
    return object;
  }

  // Overwritten by each drawn frame, so after RenderFrames() it describes the last one only.
  RenderStats stats;

 private:
  static inline std::unique_ptr<GlWindow> window_;
  static inline std::unique_ptr<SceneRenderer> renderer_;
  static inline std::string error_;
};

}  // namespace lb::testing
