#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <span>

#include "platform/audio/SoundBank.h"

namespace lb {

// Sums the sounds that play into mono blocks. Two threads meet here: the game thread asks for
// sounds (Start, set_muted), the audio thread mixes (Mix); they share only a single-producer,
// single-consumer ring of requests and a few atomics, so neither ever waits for the other, and
// Mix allocates nothing.
class Mixer {
 public:
  static constexpr int kVoices = 16;         // sounds at once; a new one beyond takes the oldest's place
  static constexpr int kPendingStarts = 64;  // requests between two mixes; more are dropped

  // `bank` must stay alive and unchanged for the mixer's lifetime.
  explicit Mixer(const SoundBank& bank) : bank_(bank) {}

  // Game thread. False when the request was dropped (unknown clip, or the ring is full).
  bool Start(int clip, float gain);
  // Game thread. Muting also silences what is playing.
  void set_muted(bool muted) { muted_.store(muted, std::memory_order_relaxed); }
  bool muted() const { return muted_.load(std::memory_order_relaxed); }
  // Overall level applied after summing, 0..1.
  void set_volume(float volume) { volume_.store(volume, std::memory_order_relaxed); }

  // Audio thread: fills `out` (mono, SoundBank::kSampleRate) with the next samples.
  void Mix(std::span<float> out);

 private:
  struct Request {
    int clip = 0;
    float gain = 1.0f;
  };
  struct Voice {
    int clip = -1;  // none when < 0
    std::int64_t position = 0;
    float gain = 1.0f;
    std::uint64_t started = 0;  // order of starting, to find the oldest
  };

  void TakeRequests();

  const SoundBank& bank_;
  std::array<Request, kPendingStarts> ring_{};
  std::atomic<std::uint32_t> written_{0};  // by the game thread
  std::atomic<std::uint32_t> read_{0};     // by the audio thread
  std::atomic<bool> muted_{false};
  std::atomic<float> volume_{0.8f};
  // Audio thread only.
  std::array<Voice, kVoices> voices_{};
  std::uint64_t startCount_ = 0;
};

}  // namespace lb
