/*
 * Synthesises clips and stores them by unique name; a clip's position in the vector is its index.
 */
#include "platform/audio/SoundBank.h"

namespace lb {

void SoundBank::Add(std::string_view name, std::span<const Tone> tones) {
  std::vector<float> samples = Synthesise(tones, kSampleRate);
  if (auto known = Find(name)) {
    // Only the samples are swapped, so the clip's index stays the same.
    clips_[static_cast<std::size_t>(*known)].samples = std::move(samples);
    return;
  }
  clips_.push_back(Clip{std::string(name), std::move(samples)});
}

std::optional<int> SoundBank::Find(std::string_view name) const {
  for (std::size_t i = 0; i < clips_.size(); ++i)
    if (clips_[i].name == name) return static_cast<int>(i);
  return std::nullopt;
}

}  // namespace lb
