#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/log/Problems.h"
#include "platform/render/HostRequests.h"
#include "platform/render/RenderStats.h"
#include "platform/render/SceneRenderer.h"

namespace lb {

class GlWindow;
class ScriptedInputSource;
class SdlInputBridge;
class World;

struct GameWindowSettings {
  std::string title = "Lanebreaker";
  int width = 720;  // points
  int height = 1280;
  bool fitToDisplay = true;  // shrink the size to fit the display, keeping the shape
  bool fullscreen = false;
  bool vsync = true;
};

// The window the game is played in: a GL window, the renderer drawing into it and the bridge
// from its events to the engine's input. Keeps Screen's size equal to the drawable area.
// Everything SDL and GL stays behind this type.
class GameWindow {
 public:
  // None, with the reason in error, when no window or GL context can be had.
  static Result<std::unique_ptr<GameWindow>> Open(const GameWindowSettings& settings);
  ~GameWindow();
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;

  // Takes every pending event: input to the source (none: dropped), host keys and window
  // changes to requests.
  void PollEvents(ScriptedInputSource* input, HostRequests& requests);
  void set_paused(bool paused);

  RenderStats Render(World& world, const FrameOverlay& overlay);
  // The frame just rendered, before Present.
  Status SaveScreenshot(const std::filesystem::path& file) const;
  void Present();

  void ToggleFullscreen();
  bool isMinimized() const;
  bool vsync() const;
  std::string description() const;

 private:
  GameWindow();
  void UpdateScreenSize();

  std::unique_ptr<GlWindow> window_;
  std::unique_ptr<SceneRenderer> renderer_;  // after the window: its GL objects go first
  std::unique_ptr<SdlInputBridge> bridge_;
};

}  // namespace lb
