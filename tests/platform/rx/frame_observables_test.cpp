/*
 * Runs timers and value watches in a world that is stepped by hand, and checks in which frame
 * their callbacks come. The tests subscribe, step frames of fixed length and compare what was
 * recorded, often tagged with the frame counter. The counter reads 0 during the first frame, and
 * that frame's time already counts towards a delay. Callbacks capture locals by reference, so
 * those locals are declared before the handles that use them.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "engine_fixture.h"
#include "platform/rx/FrameObservables.h"
#include "platform/scene/GameObject.h"

namespace {

using lb::Disposable;
using lb::TimerTime;
using lb::Unit;

constexpr double kFrame = 0.1;  // seconds; long frames keep the frame arithmetic readable

class FrameObservablesTest : public lb::testing::EngineTest {
 protected:
  std::int64_t frame() { return world().time().frameCount(); }
  void Frames(int count) { StepFrames(count, kFrame); }
};

struct TimerCase {
  const char* name;
  TimerTime time;
  double timeScale;
  std::int64_t firingFrame;  // frame counter value during the frame in which it fires
  friend void PrintTo(const TimerCase& c, std::ostream* out) { *out << c.name; }
};

class TimerClockTest : public FrameObservablesTest, public ::testing::WithParamInterface<TimerCase> {};

TEST_P(TimerClockTest, FiresOnceAfterTheDelayOnItsClockThenCompletes) {
  const TimerCase& c = GetParam();
  world().time().set_timeScale(c.timeScale);
  std::vector<std::string> events;
  Disposable timer = lb::Timer(lb::World::Current(), 0.3, c.time)
                         .Subscribe([&](Unit) { events.push_back("fire@" + std::to_string(frame())); },
                                    [&] { events.push_back("done"); });
  Frames(10);
  EXPECT_EQ(events, (std::vector<std::string>{"fire@" + std::to_string(c.firingFrame), "done"}));
  // A finished timer must leave the frame service, or its task would stay behind after completion.
  EXPECT_EQ(world().Service<lb::RxFrameService>().taskCount(), 0u);
}

// A 0.3 s delay at 0.1 s a frame takes three frames: 0, 1 and 2. At half speed the scaled clock
// gains 0.05 s a frame and takes six, so it fires in frame 5, while the unscaled clock ignores the
// scale and still fires in frame 2.
INSTANTIATE_TEST_SUITE_P(Clocks, TimerClockTest,
                         ::testing::Values(TimerCase{"Scaled", TimerTime::Scaled, 1.0, 2},
                                           TimerCase{"ScaledAtHalfSpeed", TimerTime::Scaled, 0.5, 5},
                                           TimerCase{"UnscaledAtHalfSpeed", TimerTime::Unscaled, 0.5, 2}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(FrameObservablesTest, DisposedTimerNeverFires) {
  int fired = 0;
  Disposable timer = lb::Timer(lb::World::Current(), 0.2).Subscribe([&](Unit) { ++fired; });
  // The 0.2 s delay takes two frames, so the timer is disposed one frame before it would fire.
  Frames(1);
  timer.Dispose();
  Frames(5);
  EXPECT_EQ(fired, 0);
}

TEST_F(FrameObservablesTest, TimerCallbacksMayStartAndCancelTimers) {
  std::vector<std::string> events;
  Disposable chained;
  Disposable cancelled =
      lb::Timer(lb::World::Current(), 0.2).Subscribe([&](Unit) { events.push_back("cancelled fired"); });
  Disposable first = lb::Timer(lb::World::Current(), 0.1).Subscribe([&](Unit) {
    events.push_back("first@" + std::to_string(frame()));
    // That timer is due in frame 1 and is cancelled here in frame 0.
    cancelled.Dispose();
    // Even with no delay, a timer started from a callback waits for the next frame.
    chained = lb::Timer(lb::World::Current(), 0.0).Subscribe([&](Unit) {
      events.push_back("chained@" + std::to_string(frame()));
    });
  });
  Frames(4);
  EXPECT_EQ(events, (std::vector<std::string>{"first@0", "chained@1"}));
}

TEST_F(FrameObservablesTest, WorldResetDropsPendingWorkWithoutFiring) {
  int calls = 0;
  Disposable timer = lb::Timer(lb::World::Current(), 0.1).Subscribe([&](Unit) { ++calls; }, [&] { ++calls; });
  int watched = 0;
  Disposable watch = lb::EveryValueChanged([&] { return watched; }).Subscribe([&](int) { ++calls; });
  // The timer would fire in the first step after this, but neither its value nor its completion
  // handler may run.
  lb::World::Reset();
  Frames(3);
  timer.Dispose();  // the old world's service is gone: must be harmless
  watch.Dispose();
  EXPECT_EQ(calls, 0);
}

TEST_F(FrameObservablesTest, ValueWatchSendsTheFirstValueThenOnlyChanges) {
  int value = 1;
  std::vector<std::string> seen;
  Disposable watch = lb::EveryValueChanged([&] { return value; }).Subscribe([&](int v) {
    seen.push_back(std::to_string(v) + "@" + std::to_string(frame()));
  });
  EXPECT_TRUE(seen.empty());  // read on the first frame, not at subscription
  Frames(2);
  value = 2;
  Frames(1);
  value = 1;
  Frames(1);
  watch.Dispose();
  value = 3;
  Frames(1);
  EXPECT_EQ(seen, (std::vector<std::string>{"1@0", "2@2", "1@3"}));
}

TEST_F(FrameObservablesTest, ValueWatchOfASourceCompletesWhenTheSourceIsRemoved) {
  auto& source = world().CreateGameObject("faded");
  int reads = 0;
  bool completed = false;
  // Each read gives a new number, so reads also counts the frames that looked at the source. The
  // third step completes the watch without reading, which leaves two.
  Disposable watch =
      lb::EveryValueChanged(source, [&] { return ++reads; }).Subscribe([](int) {}, [&] { completed = true; });
  Frames(1);
  lb::Destroy(source);
  Frames(1);  // still there while the frame runs; removed at its end
  EXPECT_FALSE(completed);
  Frames(1);
  EXPECT_TRUE(completed);
  EXPECT_EQ(reads, 2);
}

TEST_F(FrameObservablesTest, SteadyFramesWithTimersAndWatchesAllocateNothing) {
  float alpha = 0.5f;
  int changes = 0;
  Disposable watch = lb::EveryValueChanged([&] { return alpha; }).Subscribe([&](float) { ++changes; });
  Disposable timer = lb::Timer(lb::World::Current(), 100.0).Subscribe([](Unit) {});
  // The first value is sent here, before allocations are counted; the change to 0.25 inside the
  // counted block is the second.
  Frames(2);
  EXPECT_NO_ALLOCATIONS(alpha = 0.25f; Frames(3));
  EXPECT_EQ(changes, 2);
}

}  // namespace
