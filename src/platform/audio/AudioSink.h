#pragma once

#include <string_view>

namespace lb {

class Mixer;

// Where the mixed sound goes: a sound device, or a recorder in tests.
class AudioSink {
 public:
  virtual ~AudioSink() = default;
  // Begins pulling samples from `mixer`, which stays alive until Stop returns.
  virtual void Start(Mixer& mixer) = 0;
  // No Mix call runs once this returns.
  virtual void Stop() = 0;
  // Game thread: a cue was handed to the mixer at `gain`.
  virtual void OnCue(std::string_view /*cue*/, float /*gain*/) {}
};

}  // namespace lb
