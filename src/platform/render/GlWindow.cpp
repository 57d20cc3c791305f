/*
 * Opens an SDL window with a GL context by trying a list of context requests in order and keeping
 * the first that yields a recent enough version. Open then hands over a window whose context is
 * current, which the size, vsync and fullscreen methods act on. SetFullscreen saves the windowed
 * placement in windowed_ on the way in and puts it back on the way out. The destructor undoes the
 * steps in reverse: context, window, then the video subsystem.
 */
#include "platform/render/GlWindow.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/render/GlApi.h"

namespace lb {

namespace {

struct ContextRequest {
  bool es;
  int samples;
};

void RequestContext(const ContextRequest& request) {
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                      request.es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, request.es ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, request.samples > 0 ? 1 : 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, request.samples);
}

// Shrinks a size that does not fit the usable part of the display, keeping its shape.
void FitToDisplay(int& width, int& height) {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
  // The tighter axis decides, leaving a margin for window borders. For 720 by 1280 on a usable
  // 1280 by 800, width gives 1216 / 720 = 1.69 and height 720 / 1280 = 0.5625, so the window
  // becomes about 405 by 720. A size that already fits is never enlarged.
  const double room = std::min(usable.w * 0.95 / width, usable.h * 0.9 / height);
  if (room >= 1.0) return;
  width = std::max(1, static_cast<int>(std::floor(width * room)));
  height = std::max(1, static_cast<int>(std::floor(height * room)));
}

// The whole display the window is on (or the first), in points.
SDL_Rect DisplayBounds(SDL_Window* window) {
  // SDL returns a negative index when it cannot tell the display, which the max turns into the
  // first one. A failed bounds query ends as an empty rectangle, so callers test the width and
  // height before using it.
  const int display = window ? std::max(SDL_GetWindowDisplayIndex(window), 0) : 0;
  SDL_Rect bounds{0, 0, 0, 0};
  if (SDL_GetDisplayBounds(display, &bounds) != 0) bounds = SDL_Rect{0, 0, 0, 0};
  return bounds;
}

bool HasUsableGl(bool es) {
  // epoxy gives ten times the major version plus the minor, so 3.3 reads as 33. It asks the
  // current context, so one must be current before this is called.
  const int version = epoxy_gl_version();
  return es ? version >= 30 : version >= 33;
}

}  // namespace

Result<std::unique_ptr<GlWindow>> GlWindow::Open(const GlWindowSettings& settings) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    return Problems(std::string("no display to open a window on: ") + SDL_GetError());
  }
  // Made only once the video subsystem has started, since the destructor gives back one
  // SDL_INIT_VIDEO on every path from here on.
  std::unique_ptr<GlWindow> window(new GlWindow());
  int width = std::max(settings.width, 1);
  int height = std::max(settings.height, 1);
  if (settings.fitToDisplay) FitToDisplay(width, height);
  // Made at the display's size: without a window manager to resize it, a fullscreen window would
  // keep the windowed size while reporting the display's, and show a corner of each frame.
  int openWidth = width;
  int openHeight = height;
  if (settings.fullscreen) {
    if (const SDL_Rect display = DisplayBounds(nullptr); display.w > 0 && display.h > 0) {
      openWidth = display.w;
      openHeight = display.h;
    }
  }
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= settings.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;

  // Desktop GL before ES; multisampled before plain, where multisampling was asked for.
  const int samples = std::max(settings.samples, 0);
  const ContextRequest requests[] = {{false, samples}, {false, 0}, {true, samples}, {true, 0}};
  std::string reasons;
  for (const ContextRequest& request : requests) {
    if (samples == 0 && (&request == &requests[1] || &request == &requests[3])) continue;  // same as the one before
    // SDL reads the GL attributes when it creates the window, so they are set first and each
    // attempt gets a window of its own.
    RequestContext(request);
    SDL_Window* handle = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          openWidth, openHeight, flags);
    if (!handle) {
      reasons += std::string(" window: ") + SDL_GetError() + ";";
      continue;
    }
    SDL_GLContext context = SDL_GL_CreateContext(handle);
    // The order of the tests matters: the version can be read only after the context has been made
    // current.
    if (context && SDL_GL_MakeCurrent(handle, context) == 0 && HasUsableGl(request.es)) {
      // From here the GlWindow owns both handles. An attempt that fails never stores them and
      // destroys them itself below.
      window->window_ = handle;
      window->context_ = context;
      window->dialect_ = request.es ? GlslDialect::Es300 : GlslDialect::Desktop330;
      // Holds the fitted size rather than the display's, so a window opened fullscreen has
      // something to return to. Its position stays the centred marker in that case, and is
      // replaced by the real one otherwise.
      window->windowed_ = {SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height};
      if (!settings.fullscreen) SDL_GetWindowPosition(handle, &window->windowed_.x, &window->windowed_.y);
      window->SetVsync(settings.vsync);
      return window;
    }
    reasons += std::string(request.es ? " OpenGL ES 3.0: " : " OpenGL 3.3 core: ") +
               (context ? "version too old" : SDL_GetError()) + ";";
    if (context) SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(handle);
  }
  return Problems("no OpenGL 3.3 or OpenGL ES 3.0 context:" +
                  reasons);  // the destructor gives the video subsystem back
}

GlWindow::~GlWindow() {
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  // SDL as a whole shuts down only when no other subsystem is still running, so audio or input
  // started elsewhere keeps working.
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

std::string GlWindow::description() const {
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return std::string(version ? version : "?") + " on " + (renderer ? renderer : "?");
}

std::uint32_t GlWindow::id() const { return SDL_GetWindowID(window_); }

int GlWindow::drawableWidth() const {
  int w = 0;
  int h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  // At least 1, so that callers can divide by it or size a target with it even when SDL reports 0.
  return std::max(w, 1);
}

int GlWindow::drawableHeight() const {
  int w = 0;
  int h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return std::max(h, 1);
}

Vec2 GlWindow::pixelsPerPoint() const {
  int w = 0;
  int h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  // A window without an area would divide by zero, so it counts as one pixel per point. Otherwise
  // 1440 drawable pixels over 720 points give 2.
  if (w <= 0 || h <= 0) return {1, 1};
  return {static_cast<float>(drawableWidth()) / static_cast<float>(w),
          static_cast<float>(drawableHeight()) / static_cast<float>(h)};
}

bool GlWindow::SetVsync(bool on) {
  // True only when vsync was asked for and SDL accepted it. A driver that refuses leaves vsync_
  // false, and the caller gets false back.
  vsync_ = SDL_GL_SetSwapInterval(on ? 1 : 0) == 0 && on;
  return vsync_ == on;
}

// SDL's desktop fullscreen flag includes this bit, so the mode that SetFullscreen uses is
// recognised too.
bool GlWindow::isFullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0; }

void GlWindow::SetFullscreen(bool on) {
  // Also protects windowed_: a second request for fullscreen would otherwise save the display's
  // size as the windowed one.
  if (on == isFullscreen()) return;
  if (on) {
    // Read before the window is moved and resized below, or the old placement would be lost.
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.width, &windowed_.height);
    // For the same reason as at opening, the window takes the display's size first.
    if (const SDL_Rect display = DisplayBounds(window_); display.w > 0 && display.h > 0) {
      SDL_SetWindowPosition(window_, display.x, display.y);
      SDL_SetWindowSize(window_, display.w, display.h);
    }
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    return;
  }
  SDL_SetWindowFullscreen(window_, 0);
  // Not every window manager gives the old size back by itself.
  SDL_SetWindowSize(window_, windowed_.width, windowed_.height);
  // Placed after the resize because windowed_ may still hold the centred marker, which SDL works
  // out from the window's current size.
  SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
}

bool GlWindow::isMinimized() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0; }

void GlWindow::Swap() { SDL_GL_SwapWindow(window_); }

void GlWindow::Finish() const { glFinish(); }

}  // namespace lb
