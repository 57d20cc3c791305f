/*
 * Resolves cue names to bank clips, queues them on the mixer and tells the sink about the requests
 * the mixer accepted.
 */
#include "platform/audio/AudioService.h"

#include <utility>

#include "platform/log/Log.h"

namespace lb {

namespace {
constexpr LogSource kLogSource{"audio"};
}  // namespace

AudioService::AudioService(SoundBank bank, AudioSink& sink, const AudioSettings& settings)
    : bank_(std::move(bank)), mixer_(bank_), sink_(sink) {
  // Mute and volume are set before the sink starts pulling, so the first block already has them.
  mixer_.set_muted(settings.muted);
  mixer_.set_volume(settings.volume);
  sink_.Start(mixer_);
}

// Runs before mixer_ and bank_ are destroyed, while the sink may still be reading them.
AudioService::~AudioService() { sink_.Stop(); }

void AudioService::Play(std::string_view cue, float gain) {
  if (mixer_.muted()) return;
  const auto clip = bank_.Find(cue);
  if (!clip) {
    if (!reportedUnknown_) Log::Warning(kLogSource, "sound '{}' is not in the sound bank", cue);
    reportedUnknown_ = true;
    return;
  }
  if (mixer_.Start(*clip, gain)) sink_.OnCue(cue, gain);
}

void AudioService::SetMuted(bool muted) {
  mixer_.set_muted(muted);
  Log::Info(kLogSource, "sound {}", muted ? "muted" : "on");
}

}  // namespace lb
