/*
 * Stores cues as they are reported and mixes audio only when Pull asks, appending each block to
 * one growing buffer.
 */
#include "platform/audio/RecordingAudioSink.h"

#include <span>

#include "platform/audio/Mixer.h"

namespace lb {

void RecordingAudioSink::OnCue(std::string_view cue, float gain) {
  cues_.push_back(Cue{std::string(cue), clock_ ? clock_() : 0.0, gain});
}

void RecordingAudioSink::Pull(int frames) {
  if (!mixer_ || frames <= 0) return;
  const std::size_t first = samples_.size();
  samples_.resize(first + static_cast<std::size_t>(frames));
  // The span is taken after the resize, which may move the buffer, and covers only the new frames.
  mixer_->Mix(std::span<float>(samples_).subspan(first));
}

std::vector<std::string> RecordingAudioSink::cueNames() const {
  std::vector<std::string> names;
  names.reserve(cues_.size());
  for (const Cue& cue : cues_) names.push_back(cue.name);
  return names;
}

}  // namespace lb
