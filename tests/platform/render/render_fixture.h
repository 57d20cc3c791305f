/*
 * Gives rendering tests an engine world and a GL renderer to draw it with. The window and the
 * renderer are static and made once per suite; each case then fills the world through the Add
 * helpers, calls RenderFrames, and judges the returned pixels and the counters left in stats.
 */
#pragma once

#include <cmath>
#include <memory>
#include <string>

#include "PixelHues.h"
#include "engine_fixture.h"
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

// A hidden window whose GL context draws into offscreen targets, shared by a suite's cases.
class RenderTest : public EngineTest {
 protected:
  // A failure only stores its message and leaves renderer_ null; SetUp then fails every case of
  // the suite with that message.
  static void SetUpTestSuite() {
    auto window = GlWindow::Open(GlWindowSettings::Offscreen());
    if (!window) {
      error_ = window.error();
      return;
    }
    window_ = std::move(*window);
    auto renderer = SceneRenderer::Create(window_->dialect(), SceneRendererSettings{});
    if (!renderer) {
      error_ = renderer.error();
      return;
    }
    renderer_ = std::move(*renderer);
  }
  static void TearDownTestSuite() {
    // The renderer goes first, while the window whose GL context it draws with still exists.
    renderer_.reset();
    window_.reset();
  }
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_TRUE(renderer_) << "no GL to draw with: " << error_;
  }

  // Steps and draws the frames at the given size, and reads the last one back.
  PixelImage RenderFrames(int width, int height, int frames, const FrameOverlay& overlay = {}) {
    // Set before the first step, so that whatever reads the screen size during a frame sees the
    // size that is drawn.
    Screen::SetSize(width, height);
    const OffscreenTarget target(width, height);
    EXPECT_TRUE(target.complete());
    for (int i = 0; i < frames; ++i) {
      StepFrames(1);
      target.Bind();
      // Overwritten on each pass: after the loop stats describes the last frame alone, not a sum.
      stats = renderer_->Render(world(), width, height, overlay);
    }
    // The pixels are read while the target still exists, since it is destroyed on return.
    return ReadFramebuffer(width, height);
  }

  static GameObject& AddCamera(Vec3 position, Vec3 lookAt) {
    GameObject& object = world().CreateGameObject("Main Camera");
    object.transform().set_position(position);
    object.transform().LookAt(lookAt);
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
    // With both anchors and the pivot at one point the rectangle keeps its size whatever its
    // parent's: position is the offset of that point. An anchor of {0.5, 1} with position {0, -70}
    // hangs the top edge's middle 70 units below the parent's top.
    layout.anchorMin = layout.anchorMax = layout.pivot = anchor;
    layout.anchoredPosition = position;
    layout.sizeDelta = size;
    return object;
  }

  RenderStats stats;

 private:
  static inline std::unique_ptr<GlWindow> window_;
  static inline std::unique_ptr<SceneRenderer> renderer_;
  static inline std::string error_;
};

}  // namespace lb::testing
