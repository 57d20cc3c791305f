/*
 * Checks when routines resume, when they stop, and that waiting allocates nothing. Small
 * coroutines write frame-tagged notes to a Trace, the tests step the world frame by frame, and the
 * notes are compared with an exact list. In the timing tests a component marks the update phases
 * and starts the routine from its first update; the lifetime tests start routines between frames
 * and then stop them or change their owner. Routines hold the trace by reference and some note
 * their own destruction, so they have to end before it does.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "engine_fixture.h"
#include "platform/log/Log.h"
#include "platform/routine/RoutineService.h"
#include "platform/scene/GameObject.h"

namespace {

using lb::Routine;
using lb::World;

// What happened, each entry tagged with the frame it happened in ("f1.resumed").
struct Trace {
  std::vector<std::string> entries;
  bool signal = false;

  // The frame is read when the note is made. A note written between steps carries the number of
  // the frame to come: after two steps it is f2.
  void Note(const std::string& what) {
    entries.push_back("f" + std::to_string(World::Current().time().frameCount()) + "." + what);
  }
};

// Marks the every-frame and after-every-frame phases; on its first frame it starts a routine
// from its every-frame handler, as game code does.
class Recorder : public lb::Component {
 public:
  // The trace is kept by reference and must outlive the component. An empty function is allowed
  // and makes this a plain phase marker.
  Recorder(Trace& trace, std::function<Routine(Trace&)> routine) : trace_(trace), routine_(std::move(routine)) {}
  // No frame is numbered -1, so the signal stays down unless a test sets this.
  int signalFrame = -1;  // the frame whose every-frame handler raises the trace's signal

  void Update() override {
    trace_.Note("Update");
    // Raised inside the update phase, so a WaitUntil checked later in the same frame already sees
    // it.
    if (World::Current().time().frameCount() == signalFrame) trace_.signal = true;
    // The exchange empties the member before the routine is made, so later updates start nothing.
    // StartRoutine runs the body up to its first wait, which is why "f0.start" comes between
    // "f0.Update" and "f0.LateUpdate".
    if (routine_) lb::StartRoutine(*this, std::exchange(routine_, nullptr)(trace_));
  }
  void LateUpdate() override { trace_.Note("LateUpdate"); }

 private:
  Trace& trace_;
  std::function<Routine(Trace&)> routine_;
};

// Notes when the routine frame holding it is destroyed.
struct FrameGuard {
  // The guard is a local of a coroutine, so its destructor runs when the body is left and also
  // when a suspended frame is destroyed.
  Trace& trace;
  const char* name;
  ~FrameGuard() { trace.Note(std::string(name) + ".destroyed"); }
};

Routine WaitsNextFrame(Trace& t) {
  t.Note("start");
  co_await lb::NextFrame();
  t.Note("resumed");
}

// Waiting twice shows that a wait begun at the end of a frame is not met by that same moment: the
// notes come in f0 and then in f1.
Routine WaitsEndOfFrameTwice(Trace& t) {
  t.Note("start");
  co_await lb::EndOfFrame();
  t.Note("resumed");
  co_await lb::EndOfFrame();
  t.Note("resumed");
}

// Frames 1, 2 and 3 add 1/60 s each, which makes 0.05, so a start in f0 resumes in f3. At time
// scale 0 nothing adds up and the wait does not end.
Routine WaitsScaledSeconds(Trace& t) {
  t.Note("start");
  co_await lb::WaitForSeconds(0.05);  // three frames of 1/60 s
  t.Note("resumed");
}

Routine WaitsRealSeconds(Trace& t) {
  t.Note("start");
  // The steps still count in full at time scale 0, so this resumes in f3 where the scaled wait
  // stands still.
  co_await lb::WaitForSecondsRealtime(0.05);
  t.Note("resumed");
}

Routine WaitsForSignal(Trace& t) {
  t.Note("start");
  co_await lb::WaitUntil([&t] { return t.signal; });
  t.Note("resumed");
}

Routine WaitsForWhatIsAlreadyTrue(Trace& t) {
  t.Note("start");
  // A condition that holds at the first check does not suspend, so "f0.resumed" comes before
  // "f0.LateUpdate".
  co_await lb::WaitUntil([] { return true; });
  t.Note("resumed");
}

Routine InnerWaitingAFrame(Trace& t) {
  t.Note("inner.start");
  co_await lb::NextFrame();
  t.Note("inner.end");
}

Routine OuterOfWaitingInner(Trace& t) {
  t.Note("outer.start");
  // The outer routine goes on in the same frame and phase in which the inner one ends:
  // "f1.inner.end", then "f1.outer.resumed".
  co_await InnerWaitingAFrame(t);
  t.Note("outer.resumed");
}

Routine InnerWithoutWait(Trace& t) {
  t.Note("inner.end");
  // Without a wait in the body, this statement is what makes the function a coroutine.
  co_return;
}

Routine OuterOfQuickInner(Trace& t) {
  t.Note("outer.start");
  co_await InnerWithoutWait(t);
  t.Note("outer.resumed");
}

struct WaitCase {
  const char* name;
  Routine (*routine)(Trace&);
  double timeScale;
  std::vector<std::string> expected;  // over four frames, the signal raised in frame 2
};

class RoutineWait : public lb::testing::EngineTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(RoutineWait, ResumesInTheRightPhaseAndFrame) {
  Trace trace;
  // Set before the routine starts, so its whole wait runs at this scale.
  world().time().set_timeScale(GetParam().timeScale);
  auto& recorder = world().CreateGameObject("runner").AddComponent<Recorder>(trace, GetParam().routine);
  recorder.signalFrame = 2;
  // Four steps are frames 0 to 3. The whole list is compared, so a resume that is early, late or
  // repeated fails the case.
  StepFrames(4);
  EXPECT_EQ(trace.entries, GetParam().expected);
  World::Reset();  // the routines go before the trace they write to
}

INSTANTIATE_TEST_SUITE_P(
    Routine, RoutineWait,
    ::testing::Values(
        WaitCase{"NextFrameResumesAfterTheNextFramesUpdate",
                 WaitsNextFrame,
                 1.0,
                 {"f0.Update", "f0.start", "f0.LateUpdate", "f1.Update", "f1.resumed", "f1.LateUpdate", "f2.Update",
                  "f2.LateUpdate", "f3.Update", "f3.LateUpdate"}},
        WaitCase{"EndOfFrameResumesAfterLateUpdateOfTheSameFrame",
                 WaitsEndOfFrameTwice,
                 1.0,
                 {"f0.Update", "f0.start", "f0.LateUpdate", "f0.resumed", "f1.Update", "f1.LateUpdate", "f1.resumed",
                  "f2.Update", "f2.LateUpdate", "f3.Update", "f3.LateUpdate"}},
        WaitCase{"ScaledSecondsResumeOnceTheyHavePassed",
                 WaitsScaledSeconds,
                 1.0,
                 {"f0.Update", "f0.start", "f0.LateUpdate", "f1.Update", "f1.LateUpdate", "f2.Update", "f2.LateUpdate",
                  "f3.Update", "f3.resumed", "f3.LateUpdate"}},
        WaitCase{"ScaledSecondsStandStillAtTimeScaleZero",
                 WaitsScaledSeconds,
                 0.0,
                 {"f0.Update", "f0.start", "f0.LateUpdate", "f1.Update", "f1.LateUpdate", "f2.Update", "f2.LateUpdate",
                  "f3.Update", "f3.LateUpdate"}},
        WaitCase{"RealSecondsIgnoreTimeScaleZero",
                 WaitsRealSeconds,
                 0.0,
                 {"f0.Update", "f0.start", "f0.LateUpdate", "f1.Update", "f1.LateUpdate", "f2.Update", "f2.LateUpdate",
                  "f3.Update", "f3.resumed", "f3.LateUpdate"}},
        WaitCase{"WaitUntilResumesInTheFrameItBecomesTrue",
                 WaitsForSignal,
                 1.0,
                 {"f0.Update", "f0.start", "f0.LateUpdate", "f1.Update", "f1.LateUpdate", "f2.Update", "f2.resumed",
                  "f2.LateUpdate", "f3.Update", "f3.LateUpdate"}},
        WaitCase{"WaitUntilAlreadyTrueDoesNotWait",
                 WaitsForWhatIsAlreadyTrue,
                 1.0,
                 {"f0.Update", "f0.start", "f0.resumed", "f0.LateUpdate", "f1.Update", "f1.LateUpdate", "f2.Update",
                  "f2.LateUpdate", "f3.Update", "f3.LateUpdate"}},
        WaitCase{"OuterResumesWhenTheNestedRoutineEnds",
                 OuterOfWaitingInner,
                 1.0,
                 {"f0.Update", "f0.outer.start", "f0.inner.start", "f0.LateUpdate", "f1.Update", "f1.inner.end",
                  "f1.outer.resumed", "f1.LateUpdate", "f2.Update", "f2.LateUpdate", "f3.Update", "f3.LateUpdate"}},
        WaitCase{"NestedRoutineWithoutWaitDoesNotHoldTheOuterUp",
                 OuterOfQuickInner,
                 1.0,
                 {"f0.Update", "f0.outer.start", "f0.inner.end", "f0.outer.resumed", "f0.LateUpdate", "f1.Update",
                  "f1.LateUpdate", "f2.Update", "f2.LateUpdate", "f3.Update", "f3.LateUpdate"}}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// --- lifetime ----------------------------------------------------------------------------------

Routine TicksEveryFrame(Trace& t) {
  // Declared outside the endless loop, so it goes only when the routine is stopped from outside.
  FrameGuard guard{t, "ticker"};
  for (;;) {
    t.Note("tick");
    co_await lb::NextFrame();
  }
}

Routine InnerTicker(Trace& t) {
  // The same loop as the ticker, under its own name to tell the inner frame from the outer one.
  FrameGuard guard{t, "inner"};
  for (;;) {
    t.Note("tick");
    co_await lb::NextFrame();
  }
}

Routine OuterOfTicker(Trace& t) {
  FrameGuard guard{t, "outer"};
  // The inner routine does not end by itself, so the outer stays suspended here. Stopping has to
  // free both frames, and the expected lists want the inner one first.
  co_await InnerTicker(t);
}

class Owner : public lb::Component {};

class RoutineLifetime : public lb::testing::EngineTest {
 protected:
  void TearDown() override {
    World::Reset();  // routines go before the trace
    EngineTest::TearDown();
  }
  Owner& MakeOwner(const char* name = "owner") { return world().CreateGameObject(name).AddComponent<Owner>(); }
  Trace trace;
};

struct LifetimeCase {
  const char* name;
  std::function<void(Owner&)> act;
  // Started between frames, so its first wait ends in frame 0; the action comes after frame 1.
  std::vector<std::string> expected;
};

class RoutineOwnership : public RoutineLifetime, public ::testing::WithParamInterface<LifetimeCase> {};

TEST_P(RoutineOwnership, BelongsToItsComponent) {
  Owner& owner = MakeOwner();
  // Starting already gives the first "f0.tick"; the step of frame 0 ends that wait and gives the
  // second.
  lb::StartRoutine(owner, OuterOfTicker(trace));
  StepFrames(2);
  GetParam().act(owner);
  // Two more steps after the action would show the ticks of a routine that had wrongly survived.
  StepFrames(2);
  EXPECT_EQ(trace.entries, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Routine, RoutineOwnership,
    ::testing::Values(LifetimeCase{"StopsWhenItsObjectIsDeactivated",
                                   [](Owner& o) { o.gameObject().SetActive(false); },
                                   {"f0.tick", "f0.tick", "f1.tick", "f2.inner.destroyed", "f2.outer.destroyed"}},
                      LifetimeCase{"StaysStoppedWhenItsObjectIsActivatedAgain",
                                   [](Owner& o) {
                                     o.gameObject().SetActive(false);
                                     // A whole frame passes while the object is inactive. The
                                     // destroyed notes still say f2, so the routine ends at
                                     // deactivation, and activating the object later does not
                                     // bring it back.
                                     lb::World::Current().Step(1.0 / 60);
                                     o.gameObject().SetActive(true);
                                   },
                                   {"f0.tick", "f0.tick", "f1.tick", "f2.inner.destroyed", "f2.outer.destroyed"}},
                      LifetimeCase{"StopsWhenDeactivatedAndActivatedInOneFrame",
                                   [](Owner& o) {
                                     // No frame passes between the two calls, so a check made only
                                     // in the next frame would find the object active and miss the
                                     // stop.
                                     o.gameObject().SetActive(false);
                                     o.gameObject().SetActive(true);
                                   },
                                   {"f0.tick", "f0.tick", "f1.tick", "f2.inner.destroyed", "f2.outer.destroyed"}},
                      LifetimeCase{"StopsWhenItsComponentIsDestroyed",
                                   [](Owner& o) { lb::Destroy(o); },
                                   {"f0.tick", "f0.tick", "f1.tick", "f2.inner.destroyed", "f2.outer.destroyed"}},
                      LifetimeCase{"KeepsRunningWhenOnlyItsComponentIsDisabled",
                                   [](Owner& o) { o.set_enabled(false); },
                                   {"f0.tick", "f0.tick", "f1.tick", "f2.tick", "f3.tick"}}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(RoutineLifetime, StopsByHandleOrAllOfAComponent) {
  Owner& first = MakeOwner("first");
  Owner& second = MakeOwner("second");
  // These locals go before TearDown resets the world, so all three routines must be stopped inside
  // the test; their guards still write here.
  Trace a, b, c;
  const lb::RoutineHandle stopped = lb::StartRoutine(first, TicksEveryFrame(a));
  lb::StartRoutine(second, TicksEveryFrame(b));
  lb::StartRoutine(second, TicksEveryFrame(c));
  lb::StopRoutine(lb::World::Current(), stopped);
  lb::StopRoutine(lb::World::Current(), stopped);  // an ended routine's handle stays harmless
  auto& routines = world().Service<lb::RoutineService>();
  EXPECT_FALSE(routines.IsRunning(stopped));
  routines.StopAll(second);
  EXPECT_EQ(routines.runningCount(), 0u);
  EXPECT_EQ(a.entries, (std::vector<std::string>{"f0.tick", "f0.ticker.destroyed"}));
  EXPECT_EQ(c.entries, (std::vector<std::string>{"f0.tick", "f0.ticker.destroyed"}));
}

Routine StopsItself(Trace& t, Owner& owner) {
  FrameGuard guard{t, "self"};
  // The running body cannot be destroyed under itself, so it carries on to its next wait. The
  // following note is still written, the frame is then freed, and "never" is not reached.
  lb::StopRoutines(owner);
  t.Note("goes on to its wait");
  co_await lb::NextFrame();
  t.Note("never");
}

TEST_F(RoutineLifetime, RoutineStoppingItselfEndsAtItsNextWait) {
  Owner& owner = MakeOwner();
  lb::StartRoutine(owner, StopsItself(trace, owner));
  StepFrames(2);
  EXPECT_EQ(trace.entries, (std::vector<std::string>{"f0.goes on to its wait", "f0.self.destroyed"}));
}

TEST_F(RoutineLifetime, StartOnAnInactiveObjectIsRefusedWithAnError) {
  Owner& owner = MakeOwner();
  owner.gameObject().SetActive(false);
  lb::LogCapture log;
  // Calling the coroutine makes its frame but does not enter the body, so the guard is never built
  // and leaves no note when the frame goes.
  const lb::RoutineHandle handle = lb::StartRoutine(owner, TicksEveryFrame(trace));
  EXPECT_FALSE(handle);
  EXPECT_TRUE(log.Contains(lb::LogLevel::Error, "inactive"));
  EXPECT_TRUE(trace.entries.empty());  // never ran, frame freed unstarted
}

Routine Throws(Trace& t) {
  // Waiting first makes the throw come from a resume inside a step, not from StartRoutine.
  co_await lb::NextFrame();
  t.Note("throwing");
  throw std::runtime_error("broken routine");
}

TEST_F(RoutineLifetime, RoutineThatThrowsEndsWithAnError) {
  Owner& owner = MakeOwner();
  lb::LogCapture log;
  const lb::RoutineHandle handle = lb::StartRoutine(owner, Throws(trace));
  // Getting past this line also shows that the exception does not escape from the step.
  StepFrames(2);
  EXPECT_FALSE(world().Service<lb::RoutineService>().IsRunning(handle));
  EXPECT_TRUE(log.Contains(lb::LogLevel::Error, "broken routine"));
}

// --- allocation ----------------------------------------------------------------------------------

Routine Cycles(Trace& t) {
  // Lives in the coroutine frame, so the predicate below can hold it by reference across waits.
  int frames = 0;
  for (;;) {
    co_await lb::NextFrame();
    co_await lb::EndOfFrame();
    // False on odd calls and true on even ones, so this wait needs a second check each time round.
    co_await lb::WaitUntil([&frames] { return ++frames % 2 == 0; });
    co_await lb::WaitForSeconds(0.02);
    // Flips a flag instead of calling Note, which builds strings and would add allocations of its
    // own to the count.
    t.signal = !t.signal;
  }
}

TEST_F(RoutineLifetime, WaitingAndResumingAllocatesNothing) {
  Owner& owner = MakeOwner();
  lb::StartRoutine(owner, Cycles(trace));
  StepFrames(3);  // the service and its hooks exist
  const std::size_t allocations = lb::testing::CountAllocations([] {
    // The wait of 0.02 s takes two steps of 1/60 s, and 60 steps go round the loop several times,
    // so each kind of wait begins and ends while allocations are counted.
    for (int i = 0; i < 60; ++i) World::Current().Step(1.0 / 60);
  });
  EXPECT_EQ(allocations, 0u);
}

}  // namespace
