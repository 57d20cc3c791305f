/*
 * Start queues requests in a ring on the game thread; Mix drains them into voices on the audio
 * thread, then sums the voices into the block. Each thread advances its own counter and only reads
 * the other's.
 */
#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace lb {

bool Mixer::Start(int clip, float gain) {
  if (clip < 0 || clip >= bank_.size()) return false;
  const std::uint32_t written = written_.load(std::memory_order_relaxed);
  // Unsigned subtraction survives counter wrap-around: written 3 and read 4294967295 still give 4
  // pending.
  if (written - read_.load(std::memory_order_acquire) >= kPendingStarts) return false;
  ring_[written % kPendingStarts] = Request{clip, gain};
  // The release store publishes the slot filled above; TakeRequests pairs it with an acquire load.
  written_.store(written + 1, std::memory_order_release);
  return true;
}

void Mixer::TakeRequests() {
  const std::uint32_t written = written_.load(std::memory_order_acquire);
  std::uint32_t read = read_.load(std::memory_order_relaxed);
  for (; read != written; ++read) {
    const Request request = ring_[read % kPendingStarts];
    Voice* voice = &voices_[0];
    for (Voice& candidate : voices_) {
      if (candidate.clip < 0) {
        voice = &candidate;
        break;
      }
      if (candidate.started < voice->started) voice = &candidate;
    }
    *voice = Voice{request.clip, 0, request.gain, ++startCount_};
  }
  // Slots are handed back only after they are copied, so Start cannot overwrite one still being
  // read.
  read_.store(read, std::memory_order_release);
}

void Mixer::Mix(std::span<float> out) {
  std::fill(out.begin(), out.end(), 0.0f);
  // Drained even when muted, so queued requests are discarded with the voices instead of sounding
  // after unmuting.
  TakeRequests();
  if (muted()) {
    for (Voice& voice : voices_) voice.clip = -1;
    return;
  }
  for (Voice& voice : voices_) {
    if (voice.clip < 0) continue;
    const std::vector<float>& samples = bank_.clip(voice.clip).samples;
    const auto length = static_cast<std::int64_t>(samples.size());
    // A clip with 100 samples left adds 100 to a 1024-frame block, then frees its voice.
    const auto count = static_cast<std::size_t>(
        std::min<std::int64_t>(length - voice.position, static_cast<std::int64_t>(out.size())));
    for (std::size_t i = 0; i < count; ++i)
      out[i] += voice.gain * samples[static_cast<std::size_t>(voice.position) + i];
    voice.position += static_cast<std::int64_t>(count);
    if (voice.position >= length) voice.clip = -1;
  }
  const float volume = volume_.load(std::memory_order_relaxed);
  // A soft limit: several loud sounds at once bend instead of clipping harshly.
  for (float& sample : out) sample = std::tanh(sample * volume);
}

}  // namespace lb
