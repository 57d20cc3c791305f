#pragma once

#include <cstdint>

#include "platform/time/Time.h"

namespace lb {

// The moment something was scheduled, so that "next frame" means a frame after that moment.
// Taken during frame N, the next frame is N + 1; taken between frames (before the first
// frame, or after a frame ended), the next frame is the one about to run.
struct FrameStamp {
  std::int64_t frame = 0;   // frame counter when taken
  double unscaledTime = 0;  // seconds of real time when taken

  static FrameStamp Now(const Time& time) { return {time.frameCount(), time.unscaledTimeAsDouble()}; }

  // Whether the frame now running is a later one than the frame of the stamp. The counter only
  // moves when a frame ends, so a stamp taken between frames shows an earlier real time than
  // the frame that follows. A frame of zero length does not count as a later frame then.
  bool IsBefore(const Time& now) const {
    return frame < now.frameCount() || (frame == now.frameCount() && unscaledTime < now.unscaledTimeAsDouble());
  }
};

}  // namespace lb
