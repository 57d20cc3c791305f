#include "platform/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>

namespace lb {
namespace {

// A small generator of its own: the game's seeded random numbers must not move for a sound.
class NoiseSource {
 public:
  float Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_) / 2147483648.0f - 1.0f;
  }

 private:
  std::uint32_t state_ = 0x9e3779b9u;
};

float WaveAt(Wave wave, double phase, NoiseSource& noise) {
  const double turn = phase - std::floor(phase);
  switch (wave) {
    case Wave::Sine: return static_cast<float>(std::sin(2.0 * std::numbers::pi * turn));
    case Wave::Square: return turn < 0.5 ? 0.6f : -0.6f;  // squares sound louder than sines of the same height
    case Wave::Triangle: return static_cast<float>(turn < 0.5 ? 4.0 * turn - 1.0 : 3.0 - 4.0 * turn);
    case Wave::Noise: return noise.Next();
  }
  return 0.0f;
}

}  // namespace

std::vector<float> Synthesise(std::span<const Tone> tones, int sampleRate) {
  if (sampleRate <= 0) return {};
  float end = 0.0f;
  for (const Tone& tone : tones) end = std::max(end, tone.at + std::max(tone.seconds, 0.0f));
  // Less than a hundredth of a sample over is float rounding, not a sample more.
  const double frames = std::ceil(static_cast<double>(end) * sampleRate - 0.01);
  std::vector<float> samples(static_cast<std::size_t>(std::max(frames, 0.0)), 0.0f);
  NoiseSource noise;
  const double dt = 1.0 / sampleRate;
  for (const Tone& tone : tones) {
    if (tone.seconds <= 0.0f) continue;
    const auto first = static_cast<std::size_t>(std::max(tone.at, 0.0f) * static_cast<float>(sampleRate));
    const auto count = static_cast<std::size_t>(tone.seconds * static_cast<float>(sampleRate));
    double phase = 0.0;
    for (std::size_t i = 0; i < count && first + i < samples.size(); ++i) {
      const double t = static_cast<double>(i) * dt;
      const double progress = t / tone.seconds;
      const double hz = tone.startHz + (tone.endHz - tone.startHz) * progress;
      phase += hz * dt;
      const double rise = tone.attack > 0 ? std::min(1.0, t / tone.attack) : 1.0;
      const double fall = t > tone.attack && tone.decay > 0 ? std::exp(-(t - tone.attack) / tone.decay) : 1.0;
      // A short fade at the very end keeps a note that is cut off from clicking.
      const double tail = std::min(1.0, (tone.seconds - t) / 0.004);
      samples[first + i] += tone.gain * static_cast<float>(rise * fall * tail) * WaveAt(tone.wave, phase, noise);
    }
  }
  for (float& s : samples) s = std::clamp(s, -1.0f, 1.0f);
  return samples;
}

}  // namespace lb
