#pragma once

namespace lb {

// What the player asked of the host, and what happened to the window, since the last poll.
struct HostRequests {
  bool quit = false;         // window closed
  bool togglePause = false;  // Esc
  bool resume = false;       // a press on the pause screen
  bool focusLost = false;
  bool toggleFullscreen = false;  // F11
  bool screenshot = false;        // F12
  bool toggleDebug = false;       // F1
  bool toggleMute = false;        // M
  bool resized = false;
};

}  // namespace lb
