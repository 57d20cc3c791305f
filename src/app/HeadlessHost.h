#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/RaceEventLog.h"
#include "platform/math/Vec2.h"
#include "platform/rx/Disposable.h"
#include "platform/scene/Ref.h"

namespace lb::game {

class LumEndLevelViewBase;
class LumLevelScene;
class LumStartLevelViewBase;

}  // namespace lb::game

namespace lb {
class Button;
class ScriptedInputSource;
}  // namespace lb

namespace lb::game {

// How the headless host plays; main fills it in from the command line.
struct HeadlessOptions {
  int levels = 1;           // levels played in a row, each left through its end view's Next
  double maxSeconds = 600;  // simulated seconds a level may take before it counts as a timeout
};

// Plays the game without a window over the current world, whose start scene the caller has
// loaded: frames of exactly 1/60 s of simulated time, which is also the real time of the run.
// It taps the start view and, between levels, the Next button of the end view, as a person would:
// through the pointer of a lb::ScriptedInputSource, held down for a few frames. Writes one line
// per race event and, as each level's last line,
//   result: success|fail|timeout level=<number> shown=<label number> time=<s> winner=<colour|player|none>
// to `out`, and says what went wrong on `err`.
class HeadlessHost {
 public:
  static constexpr int kPlayed = 0;
  static constexpr int kBadContent = 1;        // no level, a level that does not load, a button out of reach
  static constexpr int kStoppedByTimeout = 3;  // a timeout left requested levels unplayed

  HeadlessHost(HeadlessOptions options, std::ostream& out, std::ostream& err);
  ~HeadlessHost();
  HeadlessHost(const HeadlessHost&) = delete;
  HeadlessHost& operator=(const HeadlessHost&) = delete;

  // Runs frames until the levels are played. A timeout ends its level and the run.
  int Run();
  // The same play for a host that steps the world itself (the window): BeforeStep before each
  // step of the world, AfterStep after it; each gives the exit code once the run is over.
  std::optional<int> BeforeStep();
  std::optional<int> AfterStep();

  // The pointer the host taps with; the race input moves it too. Installed on first use.
  lb::ScriptedInputSource& input();
  // Runs once per frame while a race is on (from the frame the start tap is let go), before the
  // world steps: a scripted player moving the pointer of input(). None: no input in the race.
  void SetRaceInput(std::function<void()> step) { raceInput_ = std::move(step); }

 private:
  enum class Phase { WaitingForLevel, WaitingForStart, Racing, Ended };
  static constexpr int kTapFrames = 6;  // a tap of a tenth of a second, like a finger's
  enum class Outcome { Success, Fail, Timeout };

  void Listen();
  std::optional<std::string> CheckLevelFlow() const;
  // Before a frame: the host's taps, or the race input. Fails on a button the pointer cannot reach.
  std::optional<std::string> Act();
  // After a frame; an exit code once the run is over.
  std::optional<int> Review();
  void BeginLevel(const LumLevelScene* level);
  // Writes the result line; an exit code when the run is over with it.
  std::optional<int> Finish(Outcome outcome, double seconds);
  // Each taps what a person would tap now, if anything; a problem when it is out of reach.
  std::optional<std::string> TapStartView();
  std::optional<std::string> TapNext();
  std::optional<std::string> Tap(const lb::Button& button, std::string_view what);
  void Tap(lb::Vec2 point);
  // Lets go of a tap once it has been held long enough; true while a tap is down.
  bool HoldTap();
  double Now() const;
  int Fail(const std::string& why);

  HeadlessOptions options_;
  std::function<void()> raceInput_;
  std::ostream& out_;
  std::ostream& err_;
  RaceEventLog events_;
  lb::CompositeDisposable subscriptions_;

  bool flowChecked_ = false;  // after the first frame, which starts the level flow
  Phase phase_ = Phase::WaitingForLevel;
  double phaseStart_ = 0;  // simulated seconds
  double levelStart_ = 0;
  int levelIndex_ = 0;
  std::int64_t shownNumber_ = 0;
  int levelsPlayed_ = 0;
  std::optional<Outcome> outcome_;  // heard this frame
  double outcomeSeconds_ = 0;
  std::string winner_;
  int tapFramesLeft_ = 0;
  std::vector<LumStartLevelViewBase*> startViews_;  // scratch, kept for its capacity
  std::vector<LumEndLevelViewBase*> endViews_;
};

}  // namespace lb::game
