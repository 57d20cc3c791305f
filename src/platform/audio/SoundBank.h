#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/Synth.h"

namespace lb {

// The named sounds a game can play, made once before any sound plays and never changed while
// a mixer reads them.
class SoundBank {
 public:
  static constexpr int kSampleRate = 48000;  // Hz, mono

  struct Clip {
    std::string name;
    std::vector<float> samples;  // mono, [-1, 1], at kSampleRate
  };

  // Adds (or replaces) the sound of a cue, synthesised from its notes.
  void Add(std::string_view name, std::span<const Tone> tones);
  std::optional<int> Find(std::string_view name) const;
  const Clip& clip(int index) const { return clips_[static_cast<std::size_t>(index)]; }
  int size() const { return static_cast<int>(clips_.size()); }

 private:
  std::vector<Clip> clips_;
};

}  // namespace lb
