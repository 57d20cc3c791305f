#pragma once

#include <span>
#include <vector>

namespace lb {

enum class Wave { Sine, Square, Triangle, Noise };

// One note of a synthesised sound: a wave whose pitch slides from startHz to endHz, shaped by a
// linear attack and an exponential decay.
struct Tone {
  Wave wave = Wave::Sine;
  float startHz = 440.0f;
  float endHz = 440.0f;   // reached at the end of the note
  float at = 0.0f;        // seconds from the start of the sound
  float seconds = 0.1f;   // length of the note, > 0
  float attack = 0.005f;  // seconds to full level
  float decay = 0.05f;    // seconds for the level to fall to about a third after the attack
  float gain = 0.5f;      // 0..1
};

// Mono samples in [-1, 1] at sampleRate: the notes summed, long enough for the last to end.
// Noise comes from its own fixed generator, so a sound is the same every time it is made.
std::vector<float> Synthesise(std::span<const Tone> tones, int sampleRate);

}  // namespace lb
