#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/audio/AudioSink.h"

namespace lb {

// A sink for tests: keeps every cue with the time it was played and, on Pull, the mixed samples,
// on the calling thread instead of a device's.
class RecordingAudioSink final : public AudioSink {
 public:
  struct Cue {
    std::string name;
    double time = 0;  // from the clock given, 0 without one
    float gain = 1.0f;
  };

  explicit RecordingAudioSink(std::function<double()> clock = {}) : clock_(std::move(clock)) {}

  void Start(Mixer& mixer) override { mixer_ = &mixer; }
  void Stop() override { mixer_ = nullptr; }
  void OnCue(std::string_view cue, float gain) override;

  // Mixes `frames` more samples onto samples(); nothing when not started.
  void Pull(int frames);

  const std::vector<Cue>& cues() const { return cues_; }
  std::vector<std::string> cueNames() const;
  const std::vector<float>& samples() const { return samples_; }

 private:
  std::function<double()> clock_;
  Mixer* mixer_ = nullptr;  // the service's, between Start and Stop
  std::vector<Cue> cues_;
  std::vector<float> samples_;
};

}  // namespace lb
