#pragma once

#include "platform/lifecycle/World.h"
#include "platform/math/Vec2.h"

namespace lb {

// Size of the screen (the window's drawable area) in pixels. The host sets it; the headless host
// and tests keep the phone-sized default.
class Screen {
 public:
  static constexpr int kDefaultWidth = 720;
  static constexpr int kDefaultHeight = 1280;

  static int width();
  static int height();
  // Sizes below 1 pixel are raised to 1.
  static void SetSize(int width, int height);
  // Window coordinates (origin top-left, as SDL gives them) to screen pixels (origin bottom-left).
  static Vec2 FromTopLeft(float x, float y) { return {x, static_cast<float>(height()) - y}; }
};

// Backs Screen for the current world.
class ScreenState final : public WorldService {
 public:
  explicit ScreenState(World&) {}
  int width = Screen::kDefaultWidth;
  int height = Screen::kDefaultHeight;
};

}  // namespace lb
