#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/log/Problems.h"
#include "platform/math/Vec2.h"
#include "platform/render/ShaderProgram.h"

struct SDL_Window;

namespace lb {

struct GlWindowSettings {
  std::string title = "Lanebreaker";
  int width = 720;  // points; shrunk to fit the display, keeping the shape, when fitToDisplay
  int height = 1280;
  bool fitToDisplay = true;
  bool fullscreen = false;
  bool hidden = false;  // for drawing offscreen: tests and benchmarks
  bool vsync = true;
  int samples = 4;  // multisampling of the window's own framebuffer; 0 for none

  // A small hidden window whose context draws into offscreen targets: tests and benchmarks.
  static GlWindowSettings Offscreen() {
    GlWindowSettings settings;
    settings.width = settings.height = 64;
    settings.fitToDisplay = false;
    settings.hidden = true;
    settings.vsync = false;
    settings.samples = 0;
    return settings;
  }
};

// An SDL window with a current GL context: OpenGL 3.3 core where the driver has it, else
// OpenGL ES 3.0. Owns SDL's video subsystem while it lives.
class GlWindow {
 public:
  // None, with the reason in error, when there is no display or no suitable GL.
  static Result<std::unique_ptr<GlWindow>> Open(const GlWindowSettings& settings);
  ~GlWindow();
  GlWindow(const GlWindow&) = delete;
  GlWindow& operator=(const GlWindow&) = delete;

  GlslDialect dialect() const { return dialect_; }
  std::string description() const;  // GL version and renderer, for the log
  std::uint32_t id() const;
  // The drawable area in pixels (more than the window's points on high-density screens).
  int drawableWidth() const;
  int drawableHeight() const;
  // Drawable pixels per window point, per axis.
  Vec2 pixelsPerPoint() const;

  bool vsync() const { return vsync_; }
  bool SetVsync(bool on);
  bool isFullscreen() const;
  // Leaving fullscreen gives the window back the size and place it had before (or, when it
  // opened fullscreen, the size it was asked for, centred).
  void SetFullscreen(bool on);
  bool isMinimized() const;
  void Swap();
  // Waits until the GPU has done everything asked of it, for timing.
  void Finish() const;

 private:
  GlWindow() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;  // SDL_GLContext
  GlslDialect dialect_ = GlslDialect::Desktop330;
  bool vsync_ = false;
  struct Placement {
    int x, y, width, height;  // points
  };
  Placement windowed_{};  // where the window goes when it leaves fullscreen
};

}  // namespace lb
