/*
 * Follows sound from lists of tones to mixed samples. Tones are synthesised into clips, a bank
 * names the clips, and a mixer sums the ones that were started. The service tests hear that mix
 * through a recording sink, where time moves on only when the test pulls samples, so the position
 * of each sound in the recording is known exactly. The expected mix is worked out again here from
 * the same clips. The mixer tests leave out the service and drive starts and mixes by hand to
 * reach the limits.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "platform/audio/AudioService.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/RecordingAudioSink.h"
#include "platform/audio/SoundBank.h"
#include "platform/audio/Synth.h"

namespace {

using lb::Tone;
using lb::Wave;

constexpr std::array kBeep{Tone{Wave::Sine, 1000, 1000, 0.0f, 0.01f, 0.001f, 0.05f, 0.5f}};
constexpr std::array kBuzz{Tone{Wave::Square, 220, 220, 0.0f, 0.02f, 0.001f, 0.05f, 0.4f}};
// The services below are built without a volume, so the sample comparison holds only while this
// equals their default level.
constexpr float kVolume = 0.8f;

// The order of the two calls matters: the mixer tests start clips by index, with the beep as 0 and
// the buzz as 1.
lb::SoundBank TwoSounds() {
  lb::SoundBank bank;
  bank.Add("beep", kBeep);
  bank.Add("buzz", kBuzz);
  return bank;
}

std::vector<float> Clip(std::span<const Tone> tones) { return lb::Synthesise(tones, lb::SoundBank::kSampleRate); }

// What the mixer makes of clips that start together, `frames` samples long.
std::vector<float> Expected(const std::vector<std::vector<float>>& clips, std::size_t frames) {
  std::vector<float> sum(frames, 0.0f);
  for (const auto& clip : clips)
    for (std::size_t i = 0; i < std::min(frames, clip.size()); ++i) sum[i] += clip[i];
  // The limiting curve is applied after summing. It is not linear, so limiting each clip before
  // adding would give other samples.
  for (float& s : sum) s = std::tanh(s * kVolume);
  return sum;
}

bool Silent(const std::vector<float>& samples) {
  // An exact comparison works because tanh(0) is 0: a mix with no voices leaves true zeros.
  return std::all_of(samples.begin(), samples.end(), [](float s) { return s == 0.0f; });
}

// The notes overlap from 0.05 s to 0.1 s, so the range check also covers samples where two are
// added.
TEST(SynthTest, NotesAreSummedAtTheirOffsetsWithinFullScaleAndTheSameEveryTime) {
  constexpr std::array tones{Tone{Wave::Noise, 0, 0, 0.0f, 0.1f, 0.001f, 0.5f, 0.9f},
                             Tone{Wave::Square, 100, 300, 0.05f, 0.1f, 0.001f, 0.5f, 0.9f}};
  const std::vector<float> samples = Clip(tones);
  const auto rate = static_cast<std::size_t>(lb::SoundBank::kSampleRate);
  // An assertion, because the iterator arithmetic below would run past the end of a shorter clip.
  ASSERT_EQ(samples.size(), rate * 15 / 100);  // the later note ends at 0.15 s
  EXPECT_TRUE(std::all_of(samples.begin(), samples.end(), [](float s) { return s >= -1.0f && s <= 1.0f; }));
  // Only noise before the square starts: it is the noise note alone made again.
  const std::vector<float> noise = Clip(std::span(tones).first(1));
  EXPECT_TRUE(std::equal(samples.begin(), samples.begin() + static_cast<long>(rate / 20), noise.begin()));
  // A second run must match exactly, which also requires the noise to be repeatable.
  EXPECT_EQ(samples, Clip(tones));
}

TEST(SynthTest, ANoteWithoutLengthMakesNoSound) {
  constexpr std::array tones{Tone{Wave::Sine, 440, 440, 0.0f, 0.0f}};
  EXPECT_TRUE(Clip(tones).empty());
  // The beep has a length, but at a sample rate of 0 that length holds no samples.
  EXPECT_TRUE(lb::Synthesise(kBeep, 0).empty());
}

class AudioServiceTest : public ::testing::Test {
 protected:
  // Outlives any service a test creates, so the recording can still be pulled and read after the
  // service is gone.
  lb::RecordingAudioSink sink_;
};

TEST_F(AudioServiceTest, CuesPlayedTogetherAreSummedFromTheNextMixOn) {
  lb::AudioService audio(TwoSounds(), sink_);
  sink_.Pull(64);  // silence before anything plays
  audio.Play("beep");
  audio.Play("buzz", 0.5f);
  // The buzz is the longer clip (0.02 s against 0.01 s), so the 100 extra frames lie after both
  // sounds.
  const std::size_t frames = Clip(kBuzz).size() + 100;
  sink_.Pull(static_cast<int>(frames));

  ASSERT_EQ(sink_.cues().size(), 2u);
  EXPECT_EQ(sink_.cueNames(), (std::vector<std::string>{"beep", "buzz"}));
  EXPECT_EQ(sink_.cues()[1].gain, 0.5f);
  std::vector<float> halfBuzz = Clip(kBuzz);
  // The cue's gain applies before the sum and the limiter; halving the finished mix would not give
  // the same result.
  for (float& s : halfBuzz) s *= 0.5f;
  const std::vector<float> expected = Expected({Clip(kBeep), halfBuzz}, frames);
  // Skips the 64 silent frames pulled before the cues, so index 0 is the first sample of both
  // sounds.
  const std::vector<float> played(sink_.samples().begin() + 64, sink_.samples().end());
  ASSERT_EQ(played.size(), expected.size());
  for (std::size_t i = 0; i < played.size(); ++i) ASSERT_FLOAT_EQ(played[i], expected[i]) << "sample " << i;
  EXPECT_TRUE(Silent(std::vector<float>(sink_.samples().begin(), sink_.samples().begin() + 64)));
  EXPECT_EQ(played.back(), 0.0f);  // both have ended
}

// The recording runs in stretches: 0 to 2000 muted, 2000 to 2100 buzz, 2100 to 6100 silent, first
// by muting and then because the buzz was dropped.
TEST_F(AudioServiceTest, MutedPlaysNothingAndMutingSilencesWhatIsPlaying) {
  {
    lb::AudioService audio(TwoSounds(), sink_, lb::AudioSettings{.muted = true});
    audio.Play("beep");
    sink_.Pull(2000);
    EXPECT_TRUE(sink_.cues().empty());
    EXPECT_TRUE(Silent(sink_.samples()));

    audio.SetMuted(false);
    audio.Play("buzz");
    sink_.Pull(100);
    audio.SetMuted(true);
    sink_.Pull(2000);
    audio.SetMuted(false);
    sink_.Pull(2000);  // the buzz does not come back
    // The beep requested while muted is missing here too: it was not held back for later.
    EXPECT_EQ(sink_.cueNames(), (std::vector<std::string>{"buzz"}));
    const std::vector<float>& samples = sink_.samples();
    EXPECT_FALSE(Silent(std::vector<float>(samples.begin() + 2000, samples.begin() + 2100)));
    EXPECT_TRUE(Silent(std::vector<float>(samples.begin() + 2100, samples.end())));
  }
  sink_.Pull(100);  // stopped with the service: nothing more is mixed
  // 2000 + 100 + 2000 + 2000 samples; the pull after the service ended added none.
  EXPECT_EQ(sink_.samples().size(), 6100u);
}

TEST_F(AudioServiceTest, AnUnknownCueIsSkipped) {
  lb::AudioService audio(TwoSounds(), sink_);
  audio.Play("fanfare");
  audio.Play("beep");
  EXPECT_EQ(sink_.cueNames(), (std::vector<std::string>{"beep"}));
}

TEST(MixerTest, MoreSoundsThanVoicesKeepTheNewestAndMoreRequestsThanRoomAreRefused) {
  const lb::SoundBank bank = TwoSounds();
  lb::Mixer mixer(bank);
  int accepted = 0;
  // Nothing is mixed during this loop, so no request leaves the queue and the last five find it
  // full.
  for (int i = 0; i < lb::Mixer::kPendingStarts + 5; ++i) accepted += mixer.Start(0, 1.0f) ? 1 : 0;
  EXPECT_EQ(accepted, lb::Mixer::kPendingStarts);
  // Valid indices end at size() - 1.
  EXPECT_FALSE(mixer.Start(bank.size(), 1.0f));  // no such clip
  std::vector<float> out(16);
  mixer.Mix(out);
  // The ring is free again and the voices hold kVoices beeps started at once.
  EXPECT_TRUE(mixer.Start(1, 1.0f));
  std::vector<float> loud(16);
  lb::Mixer alone(bank);
  for (int i = 0; i < lb::Mixer::kVoices; ++i) alone.Start(0, 1.0f);
  alone.Mix(loud);
  // Equal only if the surplus beeps left no trace in the sum.
  EXPECT_EQ(out, loud);
}

TEST(MixerTest, MixingAndStartingAllocateNothing) {
  const lb::SoundBank bank = TwoSounds();
  lb::Mixer mixer(bank);
  std::vector<float> out(512);
  mixer.Mix(out);
  EXPECT_NO_ALLOCATIONS(for (int i = 0; i < 40; ++i) {
    mixer.Start(i % 2, 0.7f);
    mixer.Mix(out);
  });
}

}  // namespace
