#pragma once

#include <SDL.h>

#include "platform/input/InputTypes.h"
#include "platform/math/Vec2.h"
#include "platform/render/HostRequests.h"

namespace lb {

class ScriptedInputSource;

// The key the game knows for a physical key; KeyCode::None for the rest.
KeyCode KeyFromScancode(SDL_Scancode scancode);

// Turns SDL's events into the engine's input and the host's requests. The mouse is the first
// pointer (the mouse events SDL makes up for touches are left out: the touches come as they
// are); arrows and WASD go through as keys, which steer the on-screen stick. Positions become
// screen pixels with the origin at the bottom-left.
class SdlInputBridge {
 public:
  // Drawable pixels per window point, for mouse positions on high-density screens.
  void set_pixelsPerPoint(Vec2 scale) { pixelsPerPoint_ = scale; }
  // While paused, a press resumes instead of reaching the game; its release is held back too.
  void set_paused(bool paused) { paused_ = paused; }

  // input may be none: then only requests are filled in.
  void Handle(const SDL_Event& event, ScriptedInputSource* input, HostRequests& requests);

 private:
  Vec2 FromWindow(int x, int y) const;
  static Vec2 FromTouch(float x, float y);
  // True when a press on the pause screen was taken for resuming.
  bool TakeResumePress(HostRequests& requests);

  Vec2 pixelsPerPoint_{1, 1};
  bool paused_ = false;
  bool holdingBackPointer_ = false;
};

}  // namespace lb
