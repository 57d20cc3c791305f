#pragma once

#include <string_view>

#include "platform/audio/SoundBank.h"
#include "platform/rx/Disposable.h"

namespace lb {
class AudioService;
class GameObject;
}  // namespace lb

namespace lb::game {

// Names of the game's sounds, as the bank holds them.
namespace cues {
inline constexpr std::string_view kPickup = "pickup";
inline constexpr std::string_view kShot = "shot";
inline constexpr std::string_view kHit = "hit";
inline constexpr std::string_view kBreak = "break";
inline constexpr std::string_view kPassOpen = "pass-open";
inline constexpr std::string_view kWin = "win";
inline constexpr std::string_view kLose = "lose";
}  // namespace cues

// Every cue, synthesised: a pop, a thump, a knock, a crumble, a chime, a jingle, a falling tune.
lb::SoundBank MakeRaceSounds();

// Plays a cue for each race moment heard on the bus. The player's own moments are loud; the
// rivals' shots, hits and passes are quieter, and their pick-ups silent, so the player's stand out.
class RaceSounds {
 public:
  // Rivals' moments play at this share of the player's.
  static constexpr float kRivalGain = 0.3f;

  // `audio` must outlive this listener.
  explicit RaceSounds(lb::AudioService& audio);
  ~RaceSounds();
  RaceSounds(const RaceSounds&) = delete;
  RaceSounds& operator=(const RaceSounds&) = delete;

 private:
  // kRivalGain for what has a rival's colour, 1 otherwise.
  float GainFor(const lb::GameObject* object) const;

  lb::AudioService& audio_;
  lb::CompositeDisposable subscriptions_;
};

}  // namespace lb::game
