#pragma once

#include <array>
#include <bitset>

#include "platform/input/InputTypes.h"

namespace lb {

// What a source reports at the start of a frame. Levels say what is down now; the edge flags
// say what went down or up since the previous sample, so a click shorter than a frame shows as
// pressed and released with the button not held. Sources that only know levels leave the edges
// alone: they are derived from the levels as well.
struct InputSample {
  struct Button {
    bool held = false;
    bool pressed = false;
    bool released = false;
  };
  // A finger that is down now, or that lifted since the previous sample (ended).
  struct Finger {
    int fingerId = 0;
    Vec2 position{};
    bool ended = false;
  };

  std::array<Button, kMouseButtonCount> mouseButtons{};
  Vec2 mousePosition{};  // screen pixels, origin bottom-left
  std::array<Finger, kMaxTouches> fingers{};
  int fingerCount = 0;  // in order of going down
  std::bitset<kKeyCount> keysHeld;
  std::bitset<kKeyCount> keysPressed;
  std::bitset<kKeyCount> keysReleased;

  void Clear() { *this = InputSample{}; }
  // Adds a finger; false when kMaxTouches are already listed.
  bool AddFinger(int fingerId, Vec2 position, bool ended = false);
};

// Where the frame's input comes from: the window host's events, a test script, the autopilot.
class InputSource {
 public:
  virtual ~InputSource() = default;
  // Called once at the start of every frame with a cleared sample to fill.
  virtual void Sample(InputSample& sample) = 0;
};

}  // namespace lb
