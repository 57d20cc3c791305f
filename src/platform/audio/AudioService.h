#pragma once

#include <string_view>

#include "platform/audio/AudioSink.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/SoundBank.h"

namespace lb {

struct AudioSettings {
  bool muted = false;
  float volume = 0.8f;  // 0..1, after mixing
};

// What the game plays its named cues through. Built with every sound it will play; plays into
// one sink from construction to destruction. Game thread only.
class AudioService {
 public:
  // `sink` must stay alive for the service's lifetime.
  AudioService(SoundBank bank, AudioSink& sink, const AudioSettings& settings = {});
  ~AudioService();
  AudioService(const AudioService&) = delete;
  AudioService& operator=(const AudioService&) = delete;

  // Starts the cue's sound at `gain` (0..1). Nothing while muted; an unknown cue is logged once.
  void Play(std::string_view cue, float gain = 1.0f);
  void SetMuted(bool muted);
  bool muted() const { return mixer_.muted(); }

 private:
  SoundBank bank_;
  Mixer mixer_;
  AudioSink& sink_;
  bool reportedUnknown_ = false;
};

}  // namespace lb
