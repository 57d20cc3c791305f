#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace lb::game {

// How the window host runs; main fills it in from the command line.
struct WindowHostOptions {
  std::string title = "Lanebreaker";
  int width = 720;  // window points, phone-shaped
  int height = 1280;
  bool fitToDisplay = true;  // shrink the size to fit the display, keeping its shape
  bool fullscreen = false;
  bool vsync = true;
  bool muted = false;  // start without sound; M toggles it
  int maxFps = 0;      // frame cap; 0 leaves the pace to vsync
  // F12 writes screenshots/<local time>.png in here; empty: F12 only logs that it cannot.
  std::filesystem::path dataFolder;
  // Set: render screenshotFrames frames of 1/60 s each, write this PNG and quit.
  std::filesystem::path screenshotFile;
  int screenshotFrames = 60;
  // Set: someone plays in the person's place (the autopilot), called before and after each step
  // of the world; an exit code ends the run. The person's pointer and keys then reach nothing
  // but the host keys (pause, fullscreen, debug, screenshot).
  std::function<std::optional<int>()> beforeStep;
  std::function<std::optional<int>()> afterStep;
  // Called when the window loses focus (and the game pauses), so stored state can be saved.
  std::function<void()> onFocusLost;
};

// Opens the game window over the current world and runs frames (wall-clock frame time) until
// the window closes or the game quits; the caller loads the first scene before and quits the
// world after. 0 on a normal end; 1, with the reason on stderr, when no window or GL context
// could be had or the screenshot could not be written.
int RunWindowHost(const WindowHostOptions& options);

}  // namespace lb::game
