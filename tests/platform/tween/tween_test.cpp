/*
 * Runs tweens through the headless engine and checks the values, callbacks and handles they leave
 * behind. A test asks the current world's tween service for a tween, shapes it with chained calls
 * such as SetEase or SetDelay, then calls StepFrames to move it on. A frame lasts 1/60 s, so
 * durations can be read as frame counts: 0.5 s is 30 frames. Many getters, setters and callbacks
 * capture test locals by reference, so those locals have to outlive the frames in which the tweens
 * run.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "engine_fixture.h"
#include "platform/log/Log.h"
#include "platform/math/MathAsserts.h"
#include "platform/scene/GameObject.h"
#include "platform/tween/TweenService.h"

namespace {

using lb::Ease;
using lb::Quat;
using lb::Tween;
using lb::TweenTime;
using lb::Vec3;

constexpr int kFramesPerSecond = 60;  // the headless host's frame length

// Gives each test an object to tween. The base SetUp runs first, because the object is created in
// the world of that fixture.
class TweenTest : public lb::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    moverObject = &world().CreateGameObject("mover");
  }
  lb::GameObject* moverObject = nullptr;
  lb::Transform& mover() { return moverObject->transform(); }
};

// --- easing ----------------------------------------------------------------------------------

struct EaseCase {
  Ease ease;
  const char* name;
  // The Back curves leave the range 0 to 1, so values such as -0.0877 or 1.0877 are expected and
  // must not be clamped.
  std::array<float, 3> atQuarters;  // progress at t = 0.25, 0.5, 0.75
};

class Easing : public TweenTest, public ::testing::WithParamInterface<EaseCase> {};

TEST_P(Easing, CurveHitsItsKnownValues) {
  const EaseCase& c = GetParam();
  // The ends are compared exactly, because a tween has to land on its end value; the points
  // between get a tolerance.
  EXPECT_EQ(lb::EaseProgress(c.ease, 0.0f), 0.0f);
  EXPECT_EQ(lb::EaseProgress(c.ease, 1.0f), 1.0f);
  for (std::size_t i = 0; i < 3; ++i)
    EXPECT_NEAR(lb::EaseProgress(c.ease, 0.25f * float(i + 1)), c.atQuarters[i], 1e-5f);
}

TEST_P(Easing, TweenFollowsTheCurveOverItsDuration) {
  const EaseCase& c = GetParam();
  float value = 0;
  // From 0 to 10 over one second, the value at a quarter is ten times the curve: InQuad gives
  // 0.625 after 15 frames.
  lb::Tweens(lb::World::Current()).To([&] { return value; }, [&](float v) { value = v; }, 10.0f, 1.0).SetEase(c.ease);
  for (std::size_t i = 0; i < 3; ++i) {
    StepFrames(kFramesPerSecond / 4);
    EXPECT_NEAR(value, 10.0f * c.atQuarters[i], 1e-3f) << "at quarter " << i + 1;
  }
  StepFrames(kFramesPerSecond / 4);
  EXPECT_EQ(value, 10.0f);
}

// An Out curve mirrors its In curve: OutQuad at 0.25 is 1 minus InQuad at 0.75, or 1 - 0.5625 =
// 0.4375. For the InOut curves the middle is 0.5 and the outer two values add up to 1.
INSTANTIATE_TEST_SUITE_P(Tween, Easing,
                         ::testing::Values(EaseCase{Ease::Linear, "Linear", {0.25f, 0.5f, 0.75f}},
                                           EaseCase{Ease::InSine, "InSine", {0.0761205f, 0.2928932f, 0.6173166f}},
                                           EaseCase{Ease::OutSine, "OutSine", {0.3826834f, 0.7071068f, 0.9238795f}},
                                           EaseCase{Ease::InOutSine, "InOutSine", {0.1464466f, 0.5f, 0.8535534f}},
                                           EaseCase{Ease::InQuad, "InQuad", {0.0625f, 0.25f, 0.5625f}},
                                           EaseCase{Ease::OutQuad, "OutQuad", {0.4375f, 0.75f, 0.9375f}},
                                           EaseCase{Ease::InOutQuad, "InOutQuad", {0.125f, 0.5f, 0.875f}},
                                           EaseCase{Ease::InCubic, "InCubic", {0.015625f, 0.125f, 0.421875f}},
                                           EaseCase{Ease::OutCubic, "OutCubic", {0.578125f, 0.875f, 0.984375f}},
                                           EaseCase{Ease::InOutCubic, "InOutCubic", {0.0625f, 0.5f, 0.9375f}},
                                           EaseCase{Ease::InBack, "InBack", {-0.0641366f, -0.0876975f, 0.1825903f}},
                                           EaseCase{Ease::OutBack, "OutBack", {0.8174097f, 1.0876975f, 1.0641366f}},
                                           EaseCase{Ease::InOutBack, "InOutBack", {-0.0996818f, 0.5f, 1.0996818f}}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
  lb::Tweens(lb::World::Current()).Move(mover(), {4, 0, 0}, 1.0);
  // Half way, a linear move would stand at 2 and OutQuad at 3, so the result tells the curves
  // apart.
  StepFrames(kFramesPerSecond / 2);
  EXPECT_NEAR(mover().position().x, 4 * 0.75f, 1e-4f);
}

// --- completion and killing ------------------------------------------------------------------

TEST_F(TweenTest, CompletesOnceAtTheExactEndValue) {
  int completions = 0;
  // OutBack overshoots before it settles, so a scale of exactly 2 shows that the end value itself
  // is written.
  const Tween grow = lb::Tweens(lb::World::Current()).Scale(mover(), 2.0f, 0.5).SetEase(Ease::OutBack).OnComplete([&] {
    ++completions;
  });
  EXPECT_TRUE(lb::Tweens(lb::World::Current()).IsTweening(mover()));
  // Half a second is 30 frames: the first 29 must not complete the tween, the 30th must.
  StepFrames(kFramesPerSecond / 2 - 1);
  EXPECT_EQ(completions, 0);
  StepFrames(1);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(mover().localScale(), (Vec3{2, 2, 2}));
  // Ten frames more would show a second callback or a tween that keeps running.
  StepFrames(10);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(grow.IsActive());
  EXPECT_FALSE(lb::Tweens(lb::World::Current()).IsTweening(mover()));
  grow.Kill(true);  // a handle to an ended tween is harmless
  EXPECT_EQ(completions, 1);
}

struct KillCase {
  const char* name;
  bool complete;
  // The move and the scale share one counter, so completing both gives 2.
  int expectedCompletions;
  float expectedX;  // after 15 of 60 frames of a linear move to x = 8
};

class Killing : public TweenTest, public ::testing::WithParamInterface<KillCase> {};

TEST_P(Killing, StopsEveryTweenOfTheTarget) {
  int completions = 0;
  lb::Tweens(lb::World::Current()).Move(mover(), {8, 0, 0}, 1.0).SetEase(Ease::Linear).OnComplete([&] {
    ++completions;
  });
  lb::Tweens(lb::World::Current()).Scale(mover(), 3.0f, 1.0).OnComplete([&] { ++completions; });
  StepFrames(kFramesPerSecond / 4);
  // Returns how many tweens it stopped, here the move and the scale.
  EXPECT_EQ(lb::Tweens(lb::World::Current()).Kill(mover(), GetParam().complete), 2);
  // Runs past the planned end of both tweens, so one that survived the kill would still move x or
  // add a callback.
  StepFrames(kFramesPerSecond);
  EXPECT_EQ(completions, GetParam().expectedCompletions);
  EXPECT_NEAR(mover().position().x, GetParam().expectedX, 1e-4f);
  EXPECT_FALSE(lb::Tweens(lb::World::Current()).IsTweening(mover()));
}

INSTANTIATE_TEST_SUITE_P(Tween, Killing,
                         ::testing::Values(KillCase{"WithoutCompletingLeavesItWhereItWas", false, 0, 2.0f},
                                           KillCase{"CompletingJumpsToTheEndAndCallsBack", true, 2, 8.0f}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(TweenTest, KillingADelayedCallByHandleNeverCallsIt) {
  bool called = false;
  const Tween removal = lb::Tweens(lb::World::Current()).DelayedCall(0.1, [&] { called = true; });
  // The call is due after six frames, so it is still pending when it is killed.
  StepFrames(2);
  removal.Kill();
  StepFrames(kFramesPerSecond);
  EXPECT_FALSE(called);
}

TEST_F(TweenTest, DestroyedTargetStopsSilently) {
  int completions = 0;
  float alpha = 1;
  lb::GameObject& view = world().CreateGameObject("view");
  lb::Tweens(lb::World::Current()).Move(mover(), {1, 0, 0}, 0.5).OnComplete([&] { ++completions; });
  // This tween is made from a getter and a setter alone; SetTarget ties it to view, so that
  // destroying view ends it.
  lb::Tweens(lb::World::Current())
      .To([&] { return alpha; }, [&](float a) { alpha = a; }, 0.0f, 0.5)
      .SetTarget(view)
      .OnComplete([&] { ++completions; });
  StepFrames(5);
  // Taken after 5 of 30 frames, when alpha is between its ends and a further write would change
  // it.
  const float alphaWhenDestroyed = alpha;
  lb::Destroy(mover().gameObject());
  lb::Destroy(view);
  StepFrames(kFramesPerSecond);
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(alpha, alphaWhenDestroyed);
  EXPECT_EQ(lb::Tweens(lb::World::Current()).activeCount(), 0u);
}

// --- clocks ----------------------------------------------------------------------------------

struct ClockCase {
  const char* name;
  // A function and not a ready tween, because the case table is built before the test has its
  // world and its time scale.
  std::function<Tween(std::function<void()> done)> start;
  double timeScale;
  int framesUntilDone;  // -1: not within four seconds
};

class TweenClock : public TweenTest, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(TweenClock, CountsOnItsOwnClock) {
  world().time().set_timeScale(GetParam().timeScale);
  int frames = 0;
  bool done = false;
  GetParam().start([&] { done = true; });
  // Gives up after 240 frames, so a tween whose clock stands still cannot hang the test; that
  // outcome is compared as -1.
  while (!done && frames < 4 * kFramesPerSecond) {
    StepFrames(1);
    ++frames;
  }
  EXPECT_EQ(done ? frames : -1, GetParam().framesUntilDone);
}

// Not a test local, because the case table starts Fade. It keeps its value between cases run in
// one process, so a later fade may start at 1; the cases measure the time to completion and not
// the value.
float faded = 0;
Tween Fade(std::function<void()> done) {
  return lb::Tweens(lb::World::Current())
      .To([] { return faded; }, [](float a) { faded = a; }, 1.0f, 0.5)
      .OnComplete(std::move(done));
}

// Half a second takes 30 frames of real time and 60 of scaled time at scale 0.5. At scale 0 the
// scaled clock stands, so the call does not come.
INSTANTIATE_TEST_SUITE_P(
    Tween, TweenClock,
    ::testing::Values(
        ClockCase{"DelayedCallCountsRealTimeByDefault",
                  [](auto done) { return lb::Tweens(lb::World::Current()).DelayedCall(0.5, std::move(done)); }, 0.0,
                  30},
        ClockCase{"ScaledDelayedCallWaitsWhileTimeStands",
                  [](auto done) {
                    return lb::Tweens(lb::World::Current()).DelayedCall(0.5, std::move(done), TweenTime::Scaled);
                  },
                  0.0, -1},
        ClockCase{"ScaledDelayedCallFollowsTheTimeScale",
                  [](auto done) {
                    return lb::Tweens(lb::World::Current()).DelayedCall(0.5, std::move(done), TweenTime::Scaled);
                  },
                  0.5, 60},
        ClockCase{"TweenCountsScaledTimeByDefault", Fade, 0.5, 60},
        ClockCase{"UnscaledTweenIgnoresTheTimeScale",
                  [](auto done) { return Fade(std::move(done)).SetUpdate(TweenTime::Unscaled); }, 0.0, 30},
        ClockCase{"DelayCountsOnTheTweensClock",
                  [](auto done) {
                    // Delay and call last 0.25 s each and both count real time, so the call comes
                    // after 30 frames although the time scale is 0.
                    return lb::Tweens(lb::World::Current()).DelayedCall(0.25, std::move(done)).SetDelay(0.25);
                  },
                  0.0, 30}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(TweenTest, TweenMadeDuringAFrameCountsFromTheNextOne) {
  struct Starter : lb::Component {
    std::function<void()> onUpdate;
    void Update() override {
      // Empties the member before calling what it held, so later updates do not start another
      // tween.
      if (onUpdate) std::exchange(onUpdate, nullptr)();
    }
  };
  bool done = false;
  mover().gameObject().AddComponent<Starter>().onUpdate = [&] {
    // Needs two counted frames, and the frame that makes it does not count, so it fires in the
    // third.
    lb::Tweens(lb::World::Current()).DelayedCall(2.0 / kFramesPerSecond, [&] { done = true; });
  };
  StepFrames(2);  // made in the first, one frame counted
  EXPECT_FALSE(done);
  StepFrames(1);
  EXPECT_TRUE(done);
}

// --- shaping the run -------------------------------------------------------------------------

TEST_F(TweenTest, DelayHoldsTheStartBack) {
  lb::Tweens(lb::World::Current()).Move(mover(), {6, 0, 0}, 0.5).SetEase(Ease::Linear).SetDelay(0.25);
  // The delay takes these 15 frames. The next 15 are half of the 30-frame move, which puts x at 3.
  StepFrames(kFramesPerSecond / 4);
  EXPECT_NEAR(mover().position().x, 0.0f, 1e-4f);
  StepFrames(kFramesPerSecond / 4);
  EXPECT_NEAR(mover().position().x, 3.0f, 1e-4f);
}

TEST_F(TweenTest, FromJumpsToTheStartAtOnce) {
  mover().set_localScale({1, 1, 1});
  // The end is the object's scale as passed in, before From sets the object to zero, so it grows
  // back to its own size.
  lb::Tweens(lb::World::Current()).Scale(mover(), mover().localScale(), 0.5).From(Vec3::zero).SetEase(Ease::OutBack);
  EXPECT_EQ(mover().localScale(), Vec3::zero);
  StepFrames(kFramesPerSecond / 2);
  EXPECT_EQ(mover().localScale(), (Vec3{1, 1, 1}));
}

TEST_F(TweenTest, FromWithoutValueSwapsTheEnds) {
  mover().set_localPosition({2, 0, 0});
  // The ends swap as soon as From is called: the object jumps to (0, 5, 0) before a frame has run
  // and travels back to (2, 0, 0).
  lb::Tweens(lb::World::Current()).LocalMove(mover(), {0, 5, 0}, 0.5).From();
  EXPECT_EQ(mover().localPosition(), (Vec3{0, 5, 0}));
  StepFrames(kFramesPerSecond / 2);
  EXPECT_EQ(mover().localPosition(), (Vec3{2, 0, 0}));
}

TEST_F(TweenTest, RelativeEndIsAnOffsetFromTheStart) {
  mover().set_position({5, 0, 0});
  // The end given to Move becomes an offset: (5, 0, 0) + (1, 2, 0) = (6, 2, 0).
  lb::Tweens(lb::World::Current()).Move(mover(), {1, 2, 0}, 0.5).SetRelative();
  StepFrames(kFramesPerSecond / 2);
  EXPECT_TRUE(lb::Near(mover().position(), {6, 2, 0}));
}

TEST_F(TweenTest, RotationTurnsAlongTheShortestArc) {
  lb::Tweens(lb::World::Current()).Rotate(mover(), Vec3{0, 90, 0}, 1.0).SetEase(Ease::Linear);
  StepFrames(kFramesPerSecond / 2);
  EXPECT_TRUE(lb::SameRotation(mover().rotation(), Quat::Euler(0, 45, 0)));
  StepFrames(kFramesPerSecond / 2);
  EXPECT_TRUE(lb::SameRotation(mover().rotation(), Quat::Euler(0, 90, 0)));
}

TEST_F(TweenTest, StartValueFitsTheTweenedValueOrIsRefused) {
  lb::LogCapture log;
  // One float cannot start a tween of a position. The mismatch compiles and shows up as a logged
  // error, and the object is not moved.
  lb::Tweens(lb::World::Current()).Move(mover(), {1, 0, 0}, 0.5).From(0.5f);
  EXPECT_TRUE(log.Contains(lb::LogLevel::Error, "does not fit"));
  EXPECT_EQ(mover().position(), Vec3::zero);
}

// --- re-entrancy and storage -----------------------------------------------------------------

TEST_F(TweenTest, CallbacksMayStartAndKillTweens) {
  lb::Transform& other = world().CreateGameObject("other").transform();
  std::vector<std::string> events;
  float value = 0;
  // Declared before it is assigned, so that the setter can capture it by reference and use it once
  // the frames run.
  Tween selfKilling;
  selfKilling = lb::Tweens(lb::World::Current())
                    .To([&] { return value; },
                        [&](float v) {
                          value = v;
                          selfKilling.Kill();  // from inside its own setter
                        },
                        1.0f, 1.0);
  const Tween doomed =
      lb::Tweens(lb::World::Current()).Move(other, {1, 0, 0}, 1.0).OnComplete([&] { events.push_back("doomed"); });
  lb::Tweens(lb::World::Current()).DelayedCall(0.1, [&] {
    events.push_back("first");
    doomed.Kill();
    lb::Tweens(lb::World::Current()).DelayedCall(0.1, [&] { events.push_back("second"); });
  });
  // Two seconds reach past the planned end of the doomed move at 1 s and past the nested call, due
  // about 0.2 s in.
  StepFrames(2 * kFramesPerSecond);
  EXPECT_EQ(events, (std::vector<std::string>{"first", "second"}));
  EXPECT_GT(value, 0.0f);
  EXPECT_LT(value, 1.0f);  // set once, then it stopped itself
  EXPECT_EQ(lb::Tweens(lb::World::Current()).activeCount(), 0u);
}

TEST_F(TweenTest, MoreTweensThanTheCapacityStillRunWithAWarning) {
  lb::LogCapture log;
  int calls = 0;
  // One more than the current capacity, whatever that is, so the test does not depend on the
  // default.
  const std::size_t beyond = lb::Tweens(lb::World::Current()).capacity() + 1;
  for (std::size_t i = 0; i < beyond; ++i) lb::Tweens(lb::World::Current()).DelayedCall(0.1, [&] { ++calls; });
  StepFrames(10);
  EXPECT_EQ(calls, static_cast<int>(beyond));
  EXPECT_TRUE(log.Contains(lb::LogLevel::Warning, "preset the capacity"));
}

TEST_F(TweenTest, MakingAndRunningTweensAllocatesNothingOnceTheCapacityIsPreset) {
  constexpr int kTweens = 300;
  std::vector<lb::Transform*> targets;
  // The objects are made before the counted part, which is about the tweens alone.
  for (int i = 0; i < kTweens; ++i) targets.push_back(&world().CreateGameObject("ball").transform());
  lb::TweenService& tweens = lb::Tweens(lb::World::Current());
  // A round starts 2 * 300 + 2 = 602 tweens, so 1000 holds a whole round.
  tweens.SetCapacity(1000);
  int completions = 0;
  float alpha = 0;
  auto round = [&] {
    for (lb::Transform* t : targets) {
      // The callback sets the scale back to 1, so the next round again has a distance to shrink.
      tweens.Scale(*t, Vec3::zero, 0.2).SetEase(Ease::InBack).OnComplete([&completions, t] {
        ++completions;
        t->set_localScale({1, 1, 1});
      });
      tweens.Move(*t, {1, 2, 3}, 0.3).SetUpdate(TweenTime::Unscaled);
    }
    tweens.DelayedCall(0.1, [&completions] { ++completions; });
    tweens.To([&alpha] { return alpha; }, [&alpha](float a) { alpha = a; }, 1.0f, 0.25).SetTarget(*targets[0]);
    // Stops both tweens of one target without completing them, so its scale callback does not
    // count.
    tweens.Kill(*targets[1]);
    // Half a second outlasts the longest tween, 0.3 s, so no tween is carried over into the next
    // round.
    StepFrames(kFramesPerSecond / 2);
  };
  // The first round is counted too: the preset capacity has to be enough without a round to warm
  // up.
  EXPECT_NO_ALLOCATIONS(round(); round());
  // In a round 299 scale tweens complete, one target having been killed, and the delayed call adds
  // one, which makes 300.
  EXPECT_EQ(completions, 2 * kTweens);
}

TEST_F(TweenTest, HandleFromAnEarlierWorldIsHarmless) {
  const Tween old = lb::Tweens(lb::World::Current()).Move(mover(), {1, 0, 0}, 1.0);
  // The handle stays while its world goes. The mover belonged to that world, so the test continues
  // with a fresh object.
  lb::World::Reset();
  lb::Transform& fresh = world().CreateGameObject("fresh").transform();
  const Tween current = lb::Tweens(lb::World::Current()).Move(fresh, {1, 0, 0}, 1.0);
  EXPECT_FALSE(old.IsActive());
  // Must not reach the new tween, although both were the first to be made in their worlds.
  old.Kill();
  EXPECT_TRUE(current.IsActive());
}

}  // namespace
