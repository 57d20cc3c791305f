/*
 * Checks which cue the listener plays for a race event, how loud and when, at four levels.
 * Hand-published events and struck walls run through the message bus into RaceSounds and
 * AudioService, and a recording sink keeps the cues and mixed samples for comparison. The sound
 * bank is examined by itself, then an autopilot race compares cue times with the event log. Last,
 * the built program runs as a separate process to see whether it opens a sound device. Throughout,
 * the listener must go before the audio service it plays through, and the service before its sink.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "GameWorld.h"
#include "ProgramRun.h"
#include "ShippedBuild.h"
#include "app/Autopilot.h"
#include "app/GameStart.h"
#include "app/HeadlessHost.h"
#include "app/RaceSounds.h"
#include "core/EventManager.h"
#include "core/KelMessageBus.h"
#include "core/LumLevelEvents.h"
#include "fresh_engine_fixture.h"
#include "headless_fixture.h"
#include "platform/audio/AudioService.h"
#include "platform/audio/RecordingAudioSink.h"
#include "platform/lifecycle/World.h"
#include "platform/log/Log.h"
#include "platform/resources/Resources.h"
#include "platform/rx/Disposable.h"
#include "platform/scene/GameObject.h"
#include "player/PlayerInput.h"
#include "race/ColorType.h"
#include "race/Destructible.h"
#include "race/Pass.h"

namespace lb::game {

namespace {

using lb::testing::EndGame;
using lb::testing::Lines;
using lb::testing::ReadText;
using lb::testing::ScratchFolder;
using lb::testing::ShippedAssets;
using lb::testing::StartFreshGame;

using E = EventManager;

// A recorded cue without its time, so that expected lists depend only on order and loudness.
// Equality compares the gain exactly, which works because expectations use the same constants as
// the listener.
struct Heard {
  std::string cue;
  float gain = 1.0f;
  bool operator==(const Heard&) const = default;
};
void PrintTo(const Heard& h, std::ostream* out) { *out << "{" << h.cue << " " << h.gain << "}"; }

std::vector<Heard> HeardOf(const lb::RecordingAudioSink& sink) {
  std::vector<Heard> heard;
  for (const auto& cue : sink.cues()) heard.push_back({cue.name, cue.gain});
  return heard;
}

// The smallest pass that can be created as a component. It reports no destructibles, so in these
// tests a pass counts as destroyed only when the test publishes that event itself.
class FixedPass : public Pass {
 public:
  std::vector<lb::Ref<Destructible>> GetSolidDestructibles() const override { return {}; }
};

// Needs two hits, so one wall can show both outcomes: the first strike sounds as "hit", the second
// as "break". The empty overrides leave only the counting and publishing of the base class.
class TwoHitWall : public Destructible {
 public:
  TwoHitWall() { amountCanonballsToDestroyThisObject = 2; }

 protected:
  void Destruct(lb::Vec3, float) override {}
  void DestructAll(lb::Vec3, float) override {}
};

// A blue player and a green rival, each with a wall, a pass and a cannon of its colour, and a
// castle of no colour; the real walls publish their hits.
class RaceSoundsTest : public lb::testing::FreshEngineTest {
 protected:
  // The base fixture goes first because everything below is created in its world. Only the
  // player's object carries a PlayerInput; the rival differs in that and in colour.
  void SetUp() override {
    FreshEngineTest::SetUp();
    player_ = &Coloured("Player", ColorObj::Blue);
    player_->AddComponent<PlayerInput>();
    rival_ = &Coloured("Green bot", ColorObj::Green);
    for (ColorObj colour : {ColorObj::Blue, ColorObj::Green}) {
      const std::string name(ToString(colour));
      walls_[colour] = &Coloured(name + "Wall", colour).AddComponent<TwoHitWall>();
      passes_[colour] = &Coloured(name + "Bridge", colour).AddComponent<FixedPass>();
      cannons_[colour] = &Coloured(name + "Cannon", colour);
    }
    // Created without Coloured, so it has no ColorType at all. The listener has to cope with an
    // ownerless wall, and plays it at full gain.
    castle_ = &world().CreateGameObject("Castle").AddComponent<TwoHitWall>();
  }
  // The listener refers to the audio service, so it is dropped first, and both are gone before the
  // base fixture takes the world down.
  void TearDown() override {
    sounds_.reset();
    audio_.reset();
    FreshEngineTest::TearDown();
  }

  lb::GameObject& Coloured(const std::string& name, ColorObj colour) {
    lb::GameObject& object = world().CreateGameObject(name);
    object.AddComponent<ColorType>().type = colour;
    return object;
  }

  // Separate from SetUp so that a test can choose its audio settings. Call it once per test: a
  // second call would replace the service while the previous listener is still attached to it.
  void Listen(lb::AudioSettings settings = {}) {
    audio_ = std::make_unique<lb::AudioService>(MakeRaceSounds(), sink_, settings);
    sounds_ = std::make_unique<RaceSounds>(*audio_);
  }

  // Everything a race can make heard, in an order a race could take.
  void PlayOneOfEach() {
    KelMessageBus::Publish(E::OnBombCollected(player_));
    KelMessageBus::Publish(E::OnBombCollected(rival_));
    KelMessageBus::Publish(E::OnCanonFired(cannons_[ColorObj::Blue]));
    KelMessageBus::Publish(E::OnCanonFired(cannons_[ColorObj::Green]));
    walls_[ColorObj::Blue]->DestructRadius({}, 1.0f);
    walls_[ColorObj::Green]->DestructRadius({}, 1.0f);
    walls_[ColorObj::Blue]->DestructRadius({}, 1.0f);  // its last hit
    KelMessageBus::Publish(E::OnPassDestroyed(passes_[ColorObj::Blue]));
    KelMessageBus::Publish(E::OnPassDestroyed(passes_[ColorObj::Green]));
    KelMessageBus::Publish(E::OnPlayerWin());
    KelMessageBus::Publish(E::OnBotWin());
    // Two strikes on a two-hit wall: a hit, then the break.
    castle_->DestructRadius({}, 1.0f);
    castle_->DestructRadius({}, 1.0f);
  }

  // Declared before the service that writes to it, so it is destroyed after it.
  lb::RecordingAudioSink sink_;
  std::unique_ptr<lb::AudioService> audio_;
  std::unique_ptr<RaceSounds> sounds_;
  // These pointers and the maps below own nothing; the objects belong to the fixture's world.
  lb::GameObject* player_ = nullptr;
  lb::GameObject* rival_ = nullptr;
  std::map<ColorObj, Destructible*> walls_;
  std::map<ColorObj, Pass*> passes_;
  std::map<ColorObj, lb::GameObject*> cannons_;
  Destructible* castle_ = nullptr;
};

TEST_F(RaceSoundsTest, EachMomentPlaysItsCueLoudForThePlayerAndQuietForRivals) {
  Listen();
  PlayOneOfEach();
  constexpr float kRival = RaceSounds::kRivalGain;
  // Thirteen moments give twelve cues, in the order published. The green wall is struck once only,
  // so no break at rival gain appears.
  EXPECT_EQ(HeardOf(sink_), (std::vector<Heard>{
                                {"pickup", 1},  // a rival's pick-up is not heard
                                {"shot", 1},
                                {"shot", kRival},
                                {"hit", 1},
                                {"hit", kRival},
                                {"break", 1},  // the final hit is heard as the break alone
                                {"pass-open", 1},
                                {"pass-open", kRival},
                                {"win", 1},
                                {"lose", 1},
                                {"hit", 1},  // the castle is everybody's
                                {"break", 1},
                            }));
  // Cues are recorded as they are played, but sound is mixed only for samples that are pulled. One
  // sample above the threshold is enough, since clips end and leave silence after them.
  sink_.Pull(48000);
  EXPECT_TRUE(std::any_of(sink_.samples().begin(), sink_.samples().end(), [](float s) { return std::abs(s) > 0.1f; }));
}

TEST_F(RaceSoundsTest, MutedNothingIsPlayedOrMixed) {
  Listen(lb::AudioSettings{.muted = true});
  PlayOneOfEach();
  sink_.Pull(48000);
  EXPECT_TRUE(sink_.cues().empty());
  EXPECT_TRUE(std::all_of(sink_.samples().begin(), sink_.samples().end(), [](float s) { return s == 0.0f; }));
}

TEST_F(RaceSoundsTest, NoCueIsHeardOnceTheListenerIsGone) {
  Listen();
  // The audio service stays alive and unmuted, so silence here can only come from the listener
  // having ended its subscriptions.
  sounds_.reset();
  PlayOneOfEach();
  EXPECT_TRUE(sink_.cues().empty());
}

TEST(RaceSoundBankTest, EveryCueIsAShortAudibleSoundOfItsOwn) {
  const lb::SoundBank bank = MakeRaceSounds();
  std::vector<std::vector<float>> seen;
  for (std::string_view cue :
       {cues::kPickup, cues::kShot, cues::kHit, cues::kBreak, cues::kPassOpen, cues::kWin, cues::kLose}) {
    SCOPED_TRACE(std::string(cue));
    const auto index = bank.Find(cue);
    // Must be an ASSERT: the index is dereferenced on the next line.
    ASSERT_TRUE(index);
    const std::vector<float>& samples = bank.clip(*index).samples;
    const double seconds = static_cast<double>(samples.size()) / lb::SoundBank::kSampleRate;
    EXPECT_GT(seconds, 0.05);
    EXPECT_LT(seconds, 2.0);
    // Compares magnitudes, so a trough counts like a crest: samples 0.3 and -0.8 give a peak of
    // 0.8.
    const float peak = std::abs(
        *std::max_element(samples.begin(), samples.end(), [](float a, float b) { return std::abs(a) < std::abs(b); }));
    EXPECT_GT(peak, 0.2f);
    EXPECT_LE(peak, 1.0f);
    // Compares whole clips with those of the earlier cues. The clip is added only afterwards, or
    // it would match itself.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), samples), 0);
    seen.push_back(samples);
  }
}

// A real race with the listener on the bus: each announced moment has its cue at the same time.
class RaceSoundsInARaceTest : public lb::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    lb::Log::SetConsoleEnabled(false);
    StartFreshGame(data_.path());
  }
  // The console log comes back last, so that nothing logged during the teardown reaches the
  // console.
  void TearDown() override {
    EngineTest::TearDown();
    EndGame();
    lb::Log::SetConsoleEnabled(true);
  }
  ScratchFolder data_{"race-sounds"};
};

// "12.35" from an event line, as the log writes its times.
std::string SecondsOf(const std::string& line) {
  // Anchored at the line's end and to exactly two decimals. A line without such a time yields
  // "none", which no cue time can equal, so the comparison fails visibly.
  static const std::regex time(R"( time=(\d+\.\d\d)$)");
  std::smatch m;
  return std::regex_search(line, m, time) ? m[1].str() : "none";
}

// Gives cue times the text form of the log, so both can be compared as strings: 12.346 becomes
// "12.35".
std::string Hundredths(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", seconds);
  return text;
}

TEST_F(RaceSoundsInARaceTest, AnAutopilotRaceSoundsEveryMomentWhenItHappens) {
  lb::Resources::Current().SetContentRoot(ShippedAssets());
  GameStartOptions start;
  start.seed = 1;
  start.level = 0;
  ASSERT_TRUE(StartGame(start));
  double levelStart = 0;
  // Stamps cues with the time since the level loaded. levelStart is captured by reference, so the
  // value set by the OnLoad subscription below applies to the cues that follow.
  lb::RecordingAudioSink sink([&] { return lb::World::Current().time().unscaledTimeAsDouble() - levelStart; });
  lb::CompositeDisposable watch;
  KelMessageBus::OnEvent<LumLevelEvents::OnLoad>()
      .Subscribe([&](const auto&) { levelStart = lb::World::Current().time().unscaledTimeAsDouble(); })
      .AddTo(watch);
  std::ostringstream out, err;
  {
    // The inner scope ends the pilot, host, listener and service in that order, while the sink and
    // the streams outlive them to be read below.
    lb::AudioService audio(MakeRaceSounds(), sink);
    RaceSounds sounds(audio);
    HeadlessHost host({}, out, err);
    Autopilot pilot(host.input());
    host.SetRaceInput([&] {
      pilot.Step();
      // Takes a sixtieth of a second of sound per race frame, so the mix advances along with the
      // race.
      sink.Pull(lb::SoundBank::kSampleRate / 60);
    });
    ASSERT_EQ(host.Run(), HeadlessHost::kPlayed) << err.str();
  }
  watch.Dispose();
  lb::World::Current().Quit();

  // Cues announced on the event log, with their times to a hundredth.
  const std::vector<std::pair<std::string, std::string>> announced{{"OnDestructibleDestroyed", "break"},
                                                                   {"OnPassDestroyed", "pass-open"},
                                                                   {"OnPlayerWin", "win"},
                                                                   {"OnBotWin", "lose"}};
  // Multimaps, because a cue can sound many times. Equal keys keep insertion order, so the times
  // of one cue must agree in sequence, while the order between different cues does not matter.
  std::multimap<std::string, std::string> expected, played;
  // The trailing space in the prefix keeps an event from matching a longer name that starts the
  // same way.
  for (const std::string& line : Lines(out.str()))
    for (const auto& [event, cue] : announced)
      if (line.rfind("event " + event + " ", 0) == 0) expected.emplace(cue, SecondsOf(line));
  std::map<std::string, int> loud;
  for (const auto& cue : sink.cues()) {
    // Full gain leaves out what rivals do, though hits on a castle of no colour count as well.
    if (cue.gain == 1.0f) ++loud[cue.name];
    if (std::any_of(announced.begin(), announced.end(), [&](const auto& a) { return a.second == cue.name; }))
      played.emplace(cue.name, Hundredths(cue.time));
  }
  // Works both ways: a missing cue, an extra one or a time off by a hundredth fails.
  EXPECT_EQ(played, expected) << out.str();
  // Also rules out two empty maps passing as equal.
  EXPECT_EQ(expected.count("win"), 1u) << out.str();
  // The player's own walk and shots are heard too.
  EXPECT_GT(loud["pickup"], 0);
  EXPECT_GT(loud["shot"], 0);
  EXPECT_GT(loud["hit"], 0);
  EXPECT_TRUE(std::any_of(sink.samples().begin(), sink.samples().end(), [](float s) { return std::abs(s) > 0.1f; }));
}

}  // namespace

namespace {

// Runs the program with SDL's file-writing sound driver, so whether it opened a sound device
// shows as the file that driver makes. `wrapper` runs the program (a display server for it).
int RunWithDiskAudio(const ScratchFolder& scratch, const std::string& wrapper, const std::string& arguments) {
  // Without a wrapper DISPLAY is removed too, so no display is reachable. The wrapper follows
  // env's own assignments, so it may itself begin with NAME=value pairs. Both output streams land
  // in the scratch folder's "out" file.
  const std::string command = "env -u WAYLAND_DISPLAY " + std::string(wrapper.empty() ? "-u DISPLAY " : "") +
                              "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='" + (scratch.path() / "audio.raw").string() +
                              "' " + wrapper + " '" + std::string(LB_LANEBREAKER) + "' --no-save " + arguments + " >'" +
                              (scratch.path() / "out").string() + "' 2>&1";
  // The raw status of system(), in which 0 means that the program ran and exited with 0.
  return std::system(command.c_str());
}

TEST(RaceSoundsProgramTest, AHeadlessRaceOpensNoSoundDevice) {
  const ScratchFolder scratch("sound-headless");
  ASSERT_EQ(RunWithDiskAudio(scratch, "", "--headless --autopilot --level 0 --max-seconds 20"), 0)
      << ReadText(scratch.path() / "out");
  EXPECT_FALSE(std::filesystem::exists(scratch.path() / "audio.raw"));
}

TEST(RaceSoundsProgramTest, TheWindowPlaysThroughTheSoundDeviceSilentWhenMuted) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run";
  // The empty string is the audible run; it adds nothing to the arguments.
  for (const std::string mute : {"", "--mute"}) {
    SCOPED_TRACE(mute);
    const ScratchFolder scratch("sound-window");
    const std::string shot = (scratch.path() / "shot.png").string();
    // SDL's D-Bus connection and the Mesa driver keep allocations until exit that are not ours.
    ASSERT_EQ(
        RunWithDiskAudio(scratch,
                         "ASAN_OPTIONS=detect_leaks=0 LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s '-screen 0 1280x1280x24'",
                         "--level 0 --frames 3 --screenshot '" + shot + "' " + mute),
        0)
        << ReadText(scratch.path() / "out");
    // Expected in both runs: muting leaves the device open, and only the logged line below tells
    // the two apart.
    EXPECT_TRUE(std::filesystem::exists(scratch.path() / "audio.raw")) << ReadText(scratch.path() / "out");
    EXPECT_NE(ReadText(scratch.path() / "out").find(mute.empty() ? "sound: disk" : "muted"), std::string::npos)
        << ReadText(scratch.path() / "out");
  }
}

}  // namespace

}  // namespace lb::game
