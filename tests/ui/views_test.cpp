/*
 * Runs the views through whole frames, scripted input and bus events, and checks their canvas
 * group, active flag and published flow events. Fades come first, then the start views that wait
 * for a press or a button, then the end views that appear after a delay and play effects. Most
 * expectations depend on frame counts: a fade lasts a quarter second, or 15 frames, so steps of
 * 0.2 seconds land inside it and steps of 0.3 land past it. Events go through the shared message
 * bus, and several checks follow a publish or click with no frame between, which pins down work
 * done during delivery.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "core/KelMessageBus.h"
#include "core/LumLevelEvents.h"
#include "platform/lifecycle/World.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Button.h"
#include "ui/KelSetActiveByCanvasGroupAlpha.h"
#include "ui/LumBaseView.h"
#include "ui/LumEndLevelViews.h"
#include "ui/LumStartLevelViews.h"
#include "views_fixture.h"

namespace lb::testing {
namespace {

using Events = std::vector<std::string>;

// --- fades -----------------------------------------------------------------------------------

struct FadeCase {
  // Becomes the test name suffix, so it must be unique within the suite.
  const char* name;
  double timeScale;
};

class ViewFadeTest : public ViewsTest, public ::testing::WithParamInterface<FadeCase> {};

// Each direction is sampled at 12 frames, inside the 15-frame fade, and at 18, past its end. A
// fade on scaled time would fail both extremes: at scale 0 the alpha would not move, and at 3 it
// would finish in about 0.08 seconds, before the first sample.
TEST_P(ViewFadeTest, FadesTakeAQuarterSecondOfRealTimeWhateverTheTimeScale) {
  world().time().set_timeScale(GetParam().timeScale);
  lb::GameObject& object = world().CreateGameObject("Overlay");
  auto& view = object.AddComponent<game::LumGameView>();
  // Puts the group in the hidden state by hand, since its alpha defaults to 1 and Show would
  // otherwise have nothing to fade.
  view.CanvasGroup().alpha = 0;
  view.CanvasGroup().interactable = false;
  view.CanvasGroup().blocksRaycasts = false;
  StepFrames(1);

  view.Show();
  EXPECT_TRUE(view.CanvasGroup().interactable) << "interactable at once";
  EXPECT_FALSE(view.CanvasGroup().blocksRaycasts);
  StepSeconds(0.2);
  EXPECT_GT(view.CanvasGroup().alpha, 0.5f);
  EXPECT_LT(view.CanvasGroup().alpha, 1.0f);
  EXPECT_FALSE(view.CanvasGroup().blocksRaycasts) << "blocks only once faded in";
  StepSeconds(0.1);
  EXPECT_EQ(StateOf(object), kShown);

  view.Hide();
  EXPECT_FALSE(view.CanvasGroup().interactable) << "not interactable at once";
  StepSeconds(0.2);
  EXPECT_GT(view.CanvasGroup().alpha, 0.0f);
  // The object stays active while the alpha falls; it is switched off only once the fade has
  // ended.
  EXPECT_TRUE(object.activeSelf());
  StepSeconds(0.1);
  EXPECT_EQ(StateOf(object), kHiddenInactive);
}

INSTANTIATE_TEST_SUITE_P(TimeScales, ViewFadeTest,
                         ::testing::Values(FadeCase{"Paused", 0.0}, FadeCase{"Normal", 1.0}, FadeCase{"Fast", 3.0}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(ViewsTest, ViewThatMayNotChangeItsVisibilityStaysActiveWhenHidden) {
  lb::GameObject& object = world().CreateGameObject("Overlay");
  auto& view = object.AddComponent<game::LumInGameView>();
  // With this off, Hide still fades the group and clears its input flags, but leaves the active
  // flag alone.
  view.SetCanChangeVisibilitySelf(false);
  StepFrames(1);

  view.Hide();
  StepSeconds(0.3);
  EXPECT_EQ(StateOf(object), kHiddenActive);
}

TEST_F(ViewsTest, ShowDuringAHideEndsShownAndActive) {
  lb::GameObject& object = world().CreateGameObject("Overlay");
  auto& view = object.AddComponent<game::LumGameView>();
  StepFrames(1);

  view.Hide();
  StepSeconds(0.1);
  view.Show();
  // 30 frames outlast both the rest of the interrupted hide and a full new fade, so a hide that
  // still ran to its end would show up as an inactive object.
  StepSeconds(0.5);
  EXPECT_EQ(StateOf(object), kShown);
}

TEST_F(ViewsTest, AlphaWatcherSwitchesTheObjectWithTheFade) {
  lb::GameObject& object = world().CreateGameObject("Overlay");
  auto& view = object.AddComponent<game::LumGameView>();
  // Stops the view from switching the object itself, so each change of the active flag below comes
  // from the alpha watcher.
  view.SetCanChangeVisibilitySelf(false);
  object.AddComponent<game::KelSetActiveByCanvasGroupAlpha>();
  StepFrames(1);
  ASSERT_TRUE(object.activeSelf());

  view.Hide();
  StepSeconds(0.2);
  EXPECT_TRUE(object.activeSelf()) << "still fading";
  StepSeconds(0.1);
  EXPECT_FALSE(object.activeSelf());

  view.Show();
  // The object is inactive when Show is called, so the fade has to advance and the watcher has to
  // react while it is off. Two frames are far short of a full fade, which shows that any rise in
  // alpha is enough.
  StepFrames(2);
  EXPECT_TRUE(object.activeSelf()) << "on as soon as the alpha rises";
  EXPECT_GT(view.CanvasGroup().alpha, 0.0f);
}

// --- start views -----------------------------------------------------------------------------

constexpr const char* kTapStartView = R"({"objects": [
  {"name": "StartView", "components": [{"type": "CanvasGroup"}, {"type": "LumStartLevelView"}]}]})";

// The button reference is a path from the root, and it names a child that is declared later in the
// same text.
constexpr const char* kButtonStartView = R"({"objects": [
  {"name": "StartView", "components": [{"type": "CanvasGroup"},
     {"type": "LumStartLevelButtonView", "button": {"ref": "StartView/Play"}}],
   "children": [{"name": "Play", "components": [{"type": "Button"}]}]}]})";

TEST_F(ViewsTest, TapViewWaitsForAPressThenHidesAndStartsOnce) {
  // Created before the load so that an OnStart published in the first frame would be caught as
  // well.
  FlowEventRecorder recorder;
  lb::GameObject& view = Load(kTapStartView);
  StepSeconds(1);
  EXPECT_EQ(recorder.events, Events{});
  EXPECT_EQ(StateOf(view), kShown);

  input_->PressPointer({300, 400});
  StepFrames(1);
  EXPECT_EQ(recorder.events, Events{"OnStart"});
  EXPECT_FALSE(view.GetComponent<lb::CanvasGroup>()->interactable) << "hidden before OnStart";
  // The pointer is never released, so these frames check that a held press counts once and does
  // not publish OnStart again in each frame.
  StepFrames(10);  // still held
  EXPECT_EQ(recorder.events, Events{"OnStart"});
  StepSeconds(0.3);
  EXPECT_EQ(StateOf(view), kHiddenInactive);
}

TEST_F(ViewsTest, TapViewStartsOnAFingerToo) {
  FlowEventRecorder recorder;
  Load(kTapStartView);
  input_->TouchDown(3, {100, 100});
  StepFrames(1);
  EXPECT_EQ(recorder.events, Events{"OnStart"});
}

TEST_F(ViewsTest, TapViewShownAgainWaitsForANewStart) {
  FlowEventRecorder recorder;
  lb::GameObject& view = Load(kTapStartView);
  input_->TapPointer({10, 10});
  // Covers the frame that takes the tap and the whole fade-out, 30 frames against 15.
  StepSeconds(0.5);
  ASSERT_EQ(StateOf(view), kHiddenInactive);

  game::KelMessageBus::Publish(game::LumLevelEvents::OnLoad());
  StepSeconds(0.5);
  EXPECT_EQ(StateOf(view), kShown);
  // The recorder does not listen to OnLoad, so the list still holds just the first start; showing
  // the view again publishes nothing by itself.
  EXPECT_EQ(recorder.events, Events{"OnStart"});
  input_->TapPointer({10, 10});
  StepFrames(1);
  // The extra parentheses keep the macro from splitting its arguments at the comma inside the
  // braces.
  EXPECT_EQ(recorder.events, (Events{"OnStart", "OnStart"}));
}

TEST_F(ViewsTest, ButtonViewStartsOnItsButtonOnly) {
  FlowEventRecorder recorder;
  lb::GameObject& view = Load(kButtonStartView);
  input_->PressPointer({10, 10});
  StepFrames(3);
  EXPECT_EQ(recorder.events, Events{}) << "a press elsewhere does not start";

  // Click delivers within the call: the next line expects OnStart without stepping a frame.
  ASSERT_TRUE(Find("StartView/Play").GetComponent<lb::Button>()->Click());
  EXPECT_EQ(recorder.events, Events{"OnStart"});
  StepSeconds(0.3);
  EXPECT_EQ(StateOf(view), kHiddenInactive);
}

TEST_F(ViewsTest, OnLoadShowsAHiddenStartView) {
  lb::GameObject& view = Load(kTapStartView);
  view.GetComponent<game::LumStartLevelView>()->Hide();
  StepSeconds(0.3);
  ASSERT_EQ(StateOf(view), kHiddenInactive);

  game::KelMessageBus::Publish(game::LumLevelEvents::OnLoad());
  // Checked with no frame in between, so the view activates its object while OnLoad is being
  // delivered. It also shows that the subscription outlives deactivation, as the object was
  // inactive when the event came.
  EXPECT_TRUE(view.activeSelf());
  StepSeconds(0.3);
  EXPECT_EQ(StateOf(view), kShown);
}

// The parameter is a whole scene text, so the same test covers the tap view and the button view.
class AutoSkipTest : public ViewsTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(AutoSkipTest, StartsAtOnceAndNeverShows) {
  FlowEventRecorder recorder;
  std::string scene = GetParam();
  // Replacing zero characters inserts the field in front of the found key, giving
  // {"isAutoSkipEnabled": true, "type": "LumStartLevelView"}. The search includes the start of the
  // type name so that it passes over the CanvasGroup entry, which also has a "type" key.
  scene.replace(scene.find("\"type\": \"LumStart"), 0, "\"isAutoSkipEnabled\": true, ");
  lb::GameObject& view = Load(scene);
  // Load has already run the first frame, so the start is published by then without any input.
  EXPECT_EQ(recorder.events, Events{"OnStart"});
  StepSeconds(0.3);
  EXPECT_EQ(StateOf(view), kHiddenInactive);

  game::KelMessageBus::Publish(game::LumLevelEvents::OnLoad());
  StepSeconds(0.3);
  EXPECT_EQ(StateOf(view), kHiddenInactive);
  // A later OnLoad neither shows the view nor starts the level a second time.
  EXPECT_EQ(recorder.events, Events{"OnStart"});
}

// Names come from the index because the parameters are scene texts, whose characters are not
// allowed in test names.
INSTANTIATE_TEST_SUITE_P(StartViews, AutoSkipTest, ::testing::Values(kTapStartView, kButtonStartView),
                         [](const auto& caseInfo) { return caseInfo.index == 0 ? "Tap" : "Button"; });

TEST_F(ViewsTest, DestroyedStartViewNoLongerHearsOnLoad) {
  lb::GameObject& view = Load(kTapStartView);
  view.GetComponent<game::LumStartLevelView>()->Hide();
  StepSeconds(0.3);
  // Destroys the component and not its object, so `view` can still be inspected afterwards.
  lb::Destroy(*view.GetComponent<game::LumStartLevelView>());
  StepFrames(1);

  game::KelMessageBus::Publish(game::LumLevelEvents::OnLoad());
  StepSeconds(0.3);
  EXPECT_EQ(StateOf(view), kHiddenInactive);
}

// --- end views -------------------------------------------------------------------------------

// An end view of the given type with next and restart buttons, and an effects player.
std::string EndViewScene(const std::string& viewType, const std::string& extraFields = "") {
  // The extra fields are spliced in right before "nextButton", so they must be empty or end with a
  // comma. Confetti starts inactive at height 2, and the effects tests rely on both.
  return R"({"objects": [
    {"name": "EndView", "components": [{"type": "CanvasGroup"},
       {"type": ")" +
         viewType + R"(", )" + extraFields + R"(
        "nextButton": {"ref": "EndView/Next"}, "restartButton": {"ref": "EndView/Restart"}}],
     "children": [{"name": "Next", "components": [{"type": "Button"}]},
                  {"name": "Restart", "components": [{"type": "Button"}]}]},
    {"name": "Effects", "components": [{"type": "KelEffectsPlayer", "effects": {"ref": "Effects/Confetti"}}],
     "children": [{"name": "Confetti", "active": false, "position": [0, 2, 0]}]}]})";
}

// Every type name other than LumSuccessLevelView publishes OnFail. An empty delay leaves the view
// to use its own defaultShowViewDelaySeconds.
void PublishEnd(const std::string& viewType, std::optional<game::TimeSpan> delay) {
  if (viewType == "LumSuccessLevelView") {
    game::LumLevelEvents::OnSuccess ev;
    ev.ShowViewDelaySeconds = delay;
    game::KelMessageBus::Publish(ev);
  } else {
    game::LumLevelEvents::OnFail ev;
    ev.ShowViewDelaySeconds = delay;
    game::KelMessageBus::Publish(ev);
  }
}

class EndViewTest : public ViewsTest {
 protected:
  // Loads the view and lets its opening fade-out finish.
  lb::GameObject& LoadHidden(const std::string& viewType, const std::string& extraFields = "") {
    lb::GameObject& view = Load(EndViewScene(viewType, extraFields));
    StepSeconds(0.3);
    // Non-fatal, because gtest's fatal checks return without a value and cannot be used in a
    // function that returns a reference.
    EXPECT_EQ(StateOf(view), kHiddenInactive) << "an end view hides itself when it starts";
    return view;
  }
};

// One way of arriving at a show delay: from the event, from the field in the level data, or from
// the field's default. `expectedDelay` is in seconds.
struct DelayCase {
  const char* name;
  const char* viewType;
  std::optional<game::TimeSpan> eventDelay;
  const char* extraFields;
  double expectedDelay;
};

class EndViewDelayTest : public EndViewTest, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(EndViewDelayTest, ShowsAfterItsDelayThenFadesInAQuarterSecond) {
  const DelayCase& c = GetParam();
  lb::GameObject& view = LoadHidden(c.viewType, c.extraFields);
  PublishEnd(c.viewType, c.eventDelay);

  StepSeconds(c.expectedDelay - 0.05);
  EXPECT_EQ(StateOf(view), kHiddenInactive) << "too early";
  StepSeconds(0.1);
  EXPECT_TRUE(view.activeSelf());
  EXPECT_GT(view.GetComponent<lb::CanvasGroup>()->alpha, 0.0f);
  EXPECT_LT(view.GetComponent<lb::CanvasGroup>()->alpha, 1.0f);
  StepSeconds(0.25);
  EXPECT_EQ(StateOf(view), kShown);
}

// The cases with their own delay set it in the event and override the 0.75 default. FieldDefault
// leaves the event empty and changes the field instead, so the view waits 1.25.
INSTANTIATE_TEST_SUITE_P(
    Delays, EndViewDelayTest,
    ::testing::Values(DelayCase{"SuccessDefault", "LumSuccessLevelView", std::nullopt, "", 0.75},
                      DelayCase{"FailDefault", "LumFailLevelView", std::nullopt, "", 0.75},
                      DelayCase{"FailOwnDelay", "LumFailLevelView", std::chrono::seconds(2), "", 2.0},
                      DelayCase{"SuccessOwnDelay", "LumSuccessLevelView", std::chrono::milliseconds(1500), "", 1.5},
                      DelayCase{"FieldDefault", "LumFailLevelView", std::nullopt,
                                R"("defaultShowViewDelaySeconds": 1.25,)", 1.25}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

struct ButtonCase {
  const char* name;
  const char* viewType;
  const char* button;
  const char* published;
};

class EndViewButtonTest : public EndViewTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(EndViewButtonTest, ButtonHidesTheViewThenPublishes) {
  const ButtonCase& c = GetParam();
  lb::GameObject& view = LoadHidden(c.viewType);
  PublishEnd(c.viewType, std::nullopt);
  // Longer than the 0.75 delay and the 0.25 fade together.
  StepSeconds(1.1);
  ASSERT_EQ(StateOf(view), kShown);

  FlowEventRecorder recorder;
  std::optional<bool> interactableWhenPublished;
  auto* group = view.GetComponent<lb::CanvasGroup>();
  // Declared after the variables its handlers capture by reference, so it is destroyed before
  // them.
  lb::CompositeDisposable probes;
  game::KelMessageBus::OnEvent<game::LumLevelEvents::OnLoadNext>()
      .Subscribe([&](const auto&) { interactableWhenPublished = group->interactable; })
      .AddTo(probes);
  game::KelMessageBus::OnEvent<game::LumLevelEvents::OnRestart>()
      .Subscribe([&](const auto&) { interactableWhenPublished = group->interactable; })
      .AddTo(probes);

  ASSERT_TRUE(Find(std::string("EndView/") + c.button).GetComponent<lb::Button>()->Click());
  EXPECT_EQ(recorder.events, Events{c.published});
  // The probe stores the flag while the event is being delivered, so false means that Hide had
  // already run when the view published. An event that never came would leave the optional empty,
  // which does not equal false either.
  EXPECT_EQ(interactableWhenPublished, false);
  StepSeconds(0.3);
  EXPECT_EQ(StateOf(view), kHiddenInactive);
}

INSTANTIATE_TEST_SUITE_P(Buttons, EndViewButtonTest,
                         ::testing::Values(ButtonCase{"SuccessNext", "LumSuccessLevelView", "Next", "OnLoadNext"},
                                           ButtonCase{"SuccessRestart", "LumSuccessLevelView", "Restart", "OnRestart"},
                                           ButtonCase{"FailNext", "LumFailLevelView", "Next", "OnLoadNext"},
                                           ButtonCase{"FailRestart", "LumFailLevelView", "Restart", "OnRestart"}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// The level shows from its first drawn frame: an end view left at alpha 1 in the level data
// (the canvas group's default) must not cover it while fading out.
TEST_F(EndViewTest, ViewIsHiddenFromItsFirstFrameWhateverTheData) {
  for (const char* viewType : {"LumSuccessLevelView", "LumFailLevelView"}) {
    SCOPED_TRACE(viewType);
    // Gives each view type a fresh engine within one test. The calls stay paired because gtest
    // runs its own SetUp before the first pass and its own TearDown after the last.
    TearDown();
    SetUp();
    lb::GameObject& view = Load(EndViewScene(viewType));
    // Alpha and both input flags are already off after one frame, while the object itself stays
    // active until the fade time has passed.
    EXPECT_EQ(StateOf(view), kHiddenActive) << "after the first frame";
    StepSeconds(0.3);
    EXPECT_EQ(StateOf(view), kHiddenInactive);
  }
}

TEST_F(EndViewTest, ViewHearsOnlyItsOwnEnd) {
  lb::GameObject& success = LoadHidden("LumSuccessLevelView");
  game::KelMessageBus::Publish(game::LumLevelEvents::OnFail());
  // Twice the time a default show needs from event to full alpha, so a reaction to the wrong event
  // could not be missed by stopping early.
  StepSeconds(2);
  EXPECT_EQ(StateOf(success), kHiddenInactive);
}

TEST_F(EndViewTest, DestroyedViewNeverShowsItsPendingShow) {
  lb::GameObject& view = LoadHidden("LumFailLevelView");
  game::KelMessageBus::Publish(game::LumLevelEvents::OnFail());
  // Stops inside the 0.75 delay, so the show is still pending when the component is destroyed. The
  // further second runs to 1.5, past the moment when the view would have been fully shown.
  StepSeconds(0.5);
  lb::Destroy(*view.GetComponent<game::LumFailLevelView>());
  StepSeconds(1);
  EXPECT_EQ(StateOf(view), kHiddenInactive);
}

TEST_F(EndViewTest, ViewWithoutButtonsStillShows) {
  // The data lists neither buttons nor a CanvasGroup; the final check can only pass if the view
  // has obtained a group by itself.
  lb::GameObject& view = Load(R"({"objects": [{"name": "EndView", "components": [{"type": "LumFailLevelView"}]}]})");
  StepSeconds(0.3);
  game::KelMessageBus::Publish(game::LumLevelEvents::OnFail());
  StepSeconds(1.1);
  EXPECT_EQ(StateOf(view), kShown);
}

// An empty `position` expects the effect to play where the level data put it.
struct EffectsCase {
  const char* name;
  std::optional<lb::Vec3> position;
  lb::Vec3 expected;
};

class SuccessEffectsTest : public EndViewTest, public ::testing::WithParamInterface<EffectsCase> {};

TEST_P(SuccessEffectsTest, SuccessPlaysTheEffectsAtOnce) {
  LoadHidden("LumSuccessLevelView");
  lb::GameObject& confetti = Find("Effects/Confetti");
  game::LumLevelEvents::OnSuccess ev;
  ev.EffectsPlayerPosition = GetParam().position;
  game::KelMessageBus::Publish(ev);
  // No frame is stepped after the publish, so the effects start during delivery and do not wait
  // for the view's show delay.
  EXPECT_TRUE(confetti.activeSelf());
  EXPECT_EQ(confetti.transform().position(), GetParam().expected);
}

// The second case expects {3, 0, 1} for Confetti itself. Moving only its parent there would give
// {3, 2, 1}, because the child stands 2 above it.
INSTANTIATE_TEST_SUITE_P(Positions, SuccessEffectsTest,
                         ::testing::Values(EffectsCase{"WhereTheyStand", std::nullopt, lb::Vec3{0, 2, 0}},
                                           EffectsCase{"AtTheEventsPosition", lb::Vec3{3, 0, 1}, lb::Vec3{3, 0, 1}}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// The scene has the same effects player as the success cases, so Confetti stays inactive because
// of the kind of event and not for want of a player.
TEST_F(EndViewTest, FailPlaysNoEffects) {
  LoadHidden("LumFailLevelView");
  game::KelMessageBus::Publish(game::LumLevelEvents::OnFail());
  EXPECT_FALSE(Find("Effects/Confetti").activeSelf());
}

}  // namespace
}  // namespace lb::testing
