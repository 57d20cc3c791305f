#include "app/HeadlessHost.h"

#include <spdlog/fmt/fmt.h>

#include <cstdint>
#include <utility>

#include "core/EventManager.h"
#include "core/KelMessageBus.h"
#include "core/LumLevelEvents.h"
#include "level/LumLevelInfoService.h"
#include "level/LumLevelLoadService.h"
#include "level/LumLevelScene.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInputSource.h"
#include "platform/lifecycle/World.h"
#include "platform/resources/Resources.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiSystem.h"
#include "race/RaceParticipants.h"
#include "ui/LumEndLevelViews.h"
#include "ui/LumStartLevelViews.h"

namespace lb::game {

namespace {

// Background loads finish within a frame or two; this only catches a load that failed.
constexpr double kLevelLoadWaitSeconds = 10;
// The end view shows within about a second of the end unless a level sets a long delay.
constexpr double kNextLevelWaitSeconds = 60;
// Frame times add up in steps of 1/60, which a decimal bound does not hit exactly.
constexpr double kTimeTolerance = 1e-9;

// Fully faded in and taking the pointer: what a person waits for before tapping.
bool IsShown(const lb::Component& view) {
  if (!view.isActiveAndEnabled()) return false;
  const lb::GroupEffect group = lb::EffectiveGroupOf(view.gameObject());
  return group.alpha >= 1 && group.interactable && group.blocksRaycasts;
}

// Whether a press at the point goes to the button, as the interface routes presses: to the
// nearest element at or above the top-most object hit that takes presses.
bool LandsOn(lb::Vec2 point, const lb::Button& button) {
  lb::GameObject* hit = lb::World::Current().Service<lb::UiSystem>().Raycast(point);
  for (const lb::Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent())
    for (const auto& component : t->gameObject().components())
      if (auto* element = dynamic_cast<const lb::UiElement*>(component.get());
          element && element->isActiveAndEnabled() && element->HandlesPress())
        return element == &button;
  return false;
}

// The number the level label shows: the advances of the progress played by, plus one.
std::int64_t ShownLevelNumber() {
  const auto progress = LumLevelInfoService::CurrentProgress(lb::World::Current());
  return (progress ? static_cast<std::int64_t>(progress->FakeLevelIndex) : 0) + 1;
}

}  // namespace

HeadlessHost::HeadlessHost(HeadlessOptions options, std::ostream& out, std::ostream& err)
    : options_(options), out_(out), err_(err), events_(out) {
  Listen();
}

HeadlessHost::~HeadlessHost() { subscriptions_.Dispose(); }

lb::ScriptedInputSource& HeadlessHost::input() {
  // Looked up each time: the game may have put another source in.
  if (auto* source = dynamic_cast<lb::ScriptedInputSource*>(lb::Input::system().source())) return *source;
  return lb::Input::InstallSource<lb::ScriptedInputSource>();
}

double HeadlessHost::Now() const { return lb::World::Current().time().unscaledTimeAsDouble(); }

void HeadlessHost::Listen() {
  using E = EventManager;
  using L = LumLevelEvents;
  KelMessageBus::OnEvent<L::OnLoad>()
      .Subscribe([this](const L::OnLoad& ev) { BeginLevel(ev.LevelScene); })
      .AddTo(subscriptions_);
  KelMessageBus::OnEvent<L::OnStart>()
      .Subscribe([this](const L::OnStart&) {
        if (phase_ == Phase::WaitingForStart) phase_ = Phase::Racing;
      })
      .AddTo(subscriptions_);
  auto decide = [this](Outcome outcome) {
    const bool inLevel = phase_ == Phase::WaitingForStart || phase_ == Phase::Racing;
    if (!inLevel || outcome_) return;
    outcome_ = outcome;
    outcomeSeconds_ = Now() - levelStart_;
  };
  KelMessageBus::OnEvent<L::OnSuccess>()
      .Subscribe([decide](const L::OnSuccess&) { decide(Outcome::Success); })
      .AddTo(subscriptions_);
  KelMessageBus::OnEvent<L::OnFail>()
      .Subscribe([decide](const L::OnFail&) { decide(Outcome::Fail); })
      .AddTo(subscriptions_);
  KelMessageBus::OnEvent<E::OnPlayerWin>()
      .Subscribe([this](const E::OnPlayerWin&) { winner_ = "player"; })
      .AddTo(subscriptions_);
  KelMessageBus::OnEvent<E::OnBotWin>()
      .Subscribe([this](const E::OnBotWin& ev) {
        const BotInputBase* racer = FindRacer(ev.bot);
        winner_ = racer ? std::string(ColorNameOf(racer->gameObject()).value_or("unknown")) : "unknown";
      })
      .AddTo(subscriptions_);
}

int HeadlessHost::Run() {
  lb::World& world = lb::World::Current();
  lb::SimulatedClock clock;
  for (;;) {
    if (auto code = BeforeStep()) return *code;
    world.Step(clock);
    if (world.isQuitting()) return Fail("the game quit before the levels were played");
    if (auto code = AfterStep()) return *code;
  }
}

std::optional<int> HeadlessHost::BeforeStep() {
  if (!flowChecked_) {
    input();  // in place before the first frame samples it
    return std::nullopt;
  }
  if (auto problem = Act()) return Fail(*problem);
  return std::nullopt;
}

std::optional<int> HeadlessHost::AfterStep() {
  if (flowChecked_) return Review();
  // The first frame starts the level flow: it catalogues the levels and asks for the level.
  flowChecked_ = true;
  if (auto problem = CheckLevelFlow()) return Fail(*problem);
  phaseStart_ = Now();
  return std::nullopt;
}

std::optional<std::string> HeadlessHost::CheckLevelFlow() const {
  const auto* flow = lb::World::Current().FindObjectOfType<LumLevelLoadService>();
  if (!flow) return "the start scene has no LumLevelLoadService, so no level can load";
  const auto& levels = flow->LevelScenes();
  if (levels.empty())
    return fmt::format("no level in the build list {} (level scenes are named Level<number>)",
                       (lb::Resources::Current().contentRoot() / "build.json").string());
  LumLevelInfoService* info = flow->LevelInfoService();
  if (!info || !info->HasLevelInfo()) return "the level progress could not be read, so no level can load";
  const int wanted = info->LevelInfo().CurrentLevelIndex;
  std::string known;
  for (const LumLevelScene& level : levels) {
    if (level.LevelIndex() == wanted) return std::nullopt;
    known += fmt::format("{}{}", known.empty() ? "" : ", ", level.LevelIndex());
  }
  return fmt::format("level {} is not in the build list (its levels: {})", wanted, known);
}

void HeadlessHost::BeginLevel(const LumLevelScene* level) {
  phase_ = Phase::WaitingForStart;
  levelStart_ = phaseStart_ = Now();
  levelIndex_ = level ? level->LevelIndex() : -1;
  shownNumber_ = ShownLevelNumber();
  outcome_.reset();
  winner_.clear();
}

std::optional<std::string> HeadlessHost::Act() {
  if (HoldTap()) return std::nullopt;
  switch (phase_) {
    case Phase::WaitingForStart: return TapStartView();
    case Phase::Racing:
      if (raceInput_) raceInput_();
      return std::nullopt;
    case Phase::Ended: return TapNext();
    case Phase::WaitingForLevel: return std::nullopt;
  }
  return std::nullopt;
}

std::optional<std::string> HeadlessHost::TapStartView() {
  startViews_.clear();
  lb::World::Current().FindObjectsOfType(startViews_);
  for (LumStartLevelViewBase* view : startViews_) {
    if (!IsShown(*view)) continue;
    if (auto* withButton = dynamic_cast<LumStartLevelButtonView*>(view)) {
      if (lb::Button* button = withButton->Button()) return Tap(*button, "start button");
      continue;  // only auto-skip starts it
    }
    // This view starts on a press anywhere; a person taps the middle of it.
    Tap(lb::ScreenRectOf(view->gameObject()).center());
    return std::nullopt;
  }
  return std::nullopt;
}

std::optional<std::string> HeadlessHost::TapNext() {
  endViews_.clear();
  lb::World::Current().FindObjectsOfType(endViews_);
  for (LumEndLevelViewBase* view : endViews_)
    if (lb::Button* next = view->NextButton(); next && IsShown(*view)) return Tap(*next, "Next button");
  return std::nullopt;
}

std::optional<std::string> HeadlessHost::Tap(const lb::Button& button, std::string_view what) {
  const lb::Vec2 point = lb::ScreenRectOf(button.gameObject()).center();
  if (!LandsOn(point, button))
    return fmt::format(
        "the {} '{}' of level {} cannot be tapped: a press at its middle ({:.0f}, {:.0f}) does not reach it", what,
        button.gameObject().name(), levelIndex_, point.x, point.y);
  Tap(point);
  return std::nullopt;
}

// A tap shorter than a frame would also reach what the press loads within its frame, such as
// the next level's start view; a finger stays down longer.
void HeadlessHost::Tap(lb::Vec2 point) {
  input().PressPointer(point);
  tapFramesLeft_ = kTapFrames;
}

bool HeadlessHost::HoldTap() {
  if (tapFramesLeft_ == 0) return false;
  if (--tapFramesLeft_ == 0) input().ReleasePointer();
  return true;
}

std::optional<int> HeadlessHost::Review() {
  const double now = Now();
  switch (phase_) {
    case Phase::WaitingForLevel:
      if (now - phaseStart_ > kLevelLoadWaitSeconds)
        return Fail(fmt::format("no level scene loaded within {:.0f} s of simulated time (the log says why)",
                                kLevelLoadWaitSeconds));
      return std::nullopt;
    case Phase::WaitingForStart:
    case Phase::Racing:
      if (outcome_) return Finish(*outcome_, outcomeSeconds_);
      if (now - levelStart_ + kTimeTolerance >= options_.maxSeconds) return Finish(Outcome::Timeout, now - levelStart_);
      return std::nullopt;
    case Phase::Ended:
      if (now - phaseStart_ > kNextLevelWaitSeconds)
        return Fail(fmt::format("level {} ended, but within {:.0f} s no end view offered a Next button that led on",
                                levelIndex_, kNextLevelWaitSeconds));
      return std::nullopt;
  }
  return std::nullopt;
}

std::optional<int> HeadlessHost::Finish(Outcome outcome, double seconds) {
  std::string winner = winner_;
  if (outcome == Outcome::Timeout)
    winner = "none";
  else if (winner.empty())
    winner = outcome == Outcome::Success ? "player" : "none";
  const std::string_view name = outcome == Outcome::Success ? "success" : outcome == Outcome::Fail ? "fail" : "timeout";
  out_ << fmt::format("result: {} level={} shown={} time={:.2f} winner={}\n", name, levelIndex_, shownNumber_, seconds,
                      winner);
  out_.flush();
  events_.MuteUntilNextLevel();
  ++levelsPlayed_;
  if (levelsPlayed_ >= options_.levels) return kPlayed;
  if (outcome == Outcome::Timeout) {
    err_ << fmt::format("lanebreaker: level {} timed out after {:.2f} s; stopping after {} of {} levels\n", levelIndex_,
                        seconds, levelsPlayed_, options_.levels);
    return kStoppedByTimeout;
  }
  phase_ = Phase::Ended;
  phaseStart_ = Now();
  input().ReleaseAll();  // the race input may still hold the pointer
  tapFramesLeft_ = 0;
  return std::nullopt;
}

int HeadlessHost::Fail(const std::string& why) {
  err_ << "lanebreaker: " << why << '\n';
  return kBadContent;
}

}  // namespace lb::game
