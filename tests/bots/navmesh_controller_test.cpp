/*
 * Checks the movement contract of NavmeshController: which notifications it raises, how often and
 * in what order, and where the walker stands at that time. The fixture builds a floor, a separate
 * island and one walker, and a Recorder attached to the controller logs "reached" and "cancelled"
 * and can run a reaction inside the notification. Tests start a movement, step frames and compare
 * the whole log, so an extra or repeated notification fails as surely as an absent one. The log
 * lasts for the whole test and has to be cleared before waiting for a second arrival.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "bots/NavmeshController.h"
#include "bots_fixture.h"
#include "platform/animation/Animator.h"
#include "platform/math/MathAsserts.h"
#include "platform/navigation/NavMeshAgent.h"

namespace lb::game {

namespace {

using lb::testing::BotsTest;
using lb::testing::LevelText;

using lb::Near;
using lb::Vec3;

// Logs the controller's notifications in order and runs a test's reaction to each.
struct Recorder {
  std::vector<std::string> events;
  // The empty defaults matter: calling a std::function that holds nothing throws.
  std::function<void()> onReached = [] {};
  std::function<void()> onCancelled = [] {};

  void Reached() {
    // Logged before the reaction runs, so a notification caused by the reaction comes later in the
    // log.
    events.push_back("reached");
    onReached();
  }
  void Cancelled() {
    events.push_back("cancelled");
    onCancelled();
  }
  void Attach(NavmeshController& controller) {
    // The handlers are bound to this very object, so the recorder has to stay in place once
    // attached.
    controller.OnReachTarget.Subscribe(Notification::Handler::Of<&Recorder::Reached>(*this));
    controller.OnMovementCancelled.Subscribe(Notification::Handler::Of<&Recorder::Cancelled>(*this));
  }
};

constexpr Vec3 kStart{0, 0, -6};
// The main floor ends at x 10 and the island begins at x 27, which leaves a gap of 17 units.
constexpr Vec3 kIsland{30, 0, 0};  // a floor of its own: no path leads there

// Keeps the controller, its agent and the recorder at hand for each test. The pointers belong to
// the world loaded in SetUp, so they do not survive a Restart.
class NavmeshControllerTest : public BotsTest {
 protected:
  void SetUp() override {
    BotsTest::SetUp();
    LevelText level;
    level.Add(LevelText::Ground("Floor", Vec3::zero, {20, 1, 20}));
    level.Add(LevelText::Ground("Island", kIsland, {6, 1, 6}));
    // The stopping distance of 0.1 is why the tests accept an end position 0.2 or more away from
    // the target. The Animator sits on a child, as the last test relies on.
    level.Add(R"({"name": "Walker", "position": )" + LevelText::Vec(kStart) + R"(, "components": [
                  {"type": "NavMeshAgent", "stoppingDistance": 0.1}, {"type": "NavmeshController"}],
                "children": [{"name": "Model", "components": [{"type": "Animator", "controller": {"asset": "Animation/Character"}}]}]})");
    Load(level);
    controller_ = &Get<NavmeshController>("Walker");
    agent_ = controller_->Agent();
    ASSERT_NE(agent_, nullptr);
    recorder_.Attach(*controller_);
  }

  Vec3 Position() const { return controller_->transform().position(); }
  // Stays true once an arrival is in the log, whichever movement caused it.
  bool Reached() const { return std::count(recorder_.events.begin(), recorder_.events.end(), "reached") > 0; }
  // The arrival test as the controller reads it before the agent walks in a frame.
  bool AgentArrived() const {
    // A path that ends short of its target is not complete, so running out of it does not count as
    // an arrival.
    return agent_->hasPath() && agent_->pathStatus() == lb::NavMeshPathStatus::PathComplete &&
           agent_->remainingDistance() <= agent_->stoppingDistance;
  }
  void WalkUntilReached(int maxFrames = 60 * 20) {
    // A failed ASSERT leaves only this helper; the calling test goes on with its own checks.
    ASSERT_GT(StepUntil([this] { return Reached(); }, maxFrames), 0)
        << "never reached; at " << Position().x << ", " << Position().z;
  }

  NavmeshController* controller_ = nullptr;
  lb::NavMeshAgent* agent_ = nullptr;
  Recorder recorder_;
};

TEST_F(NavmeshControllerTest, ArrivalIsRaisedOnceOnTheFirstFrameTheArrivalTestHolds) {
  controller_->Move({0, 0, 6});
  ASSERT_TRUE(controller_->IsMoving());
  bool heldBefore = false;
  // The arrival test is read before each frame. If it held and the frame raised nothing, the check
  // inside the loop fails; when the loop ends, heldBefore belongs to the frame that raised the
  // arrival and must be true. Together they pin the notification to the first possible frame.
  for (int frame = 0; frame < 60 * 20 && recorder_.events.empty(); ++frame) {
    heldBefore = AgentArrived();
    StepFrames(1);
    if (recorder_.events.empty()) {
      EXPECT_FALSE(heldBefore) << "arrived, yet nothing was raised";
    }
  }
  ASSERT_EQ(recorder_.events, std::vector<std::string>{"reached"});
  EXPECT_TRUE(heldBefore);
  EXPECT_FALSE(controller_->IsMoving());
  EXPECT_TRUE(Near(Position(), {0, 0, 6}, 0.2f));

  // One more second at the target, where the arrival test may go on holding, must not raise the
  // event again.
  StepFrames(60);
  EXPECT_EQ(recorder_.events, std::vector<std::string>{"reached"});
}

TEST_F(NavmeshControllerTest, MoveDuringAMovementHeadsForTheNewTarget) {
  controller_->Move({0, 0, 8});
  StepFrames(20);
  const Vec3 second{-8, 0, -6};
  controller_->Move(second);
  WalkUntilReached();
  // Replacing one Move by another raises no cancellation; only the arrival at the second target is
  // logged.
  EXPECT_EQ(recorder_.events, std::vector<std::string>{"reached"});
  EXPECT_TRUE(Near(Position(), second, 0.2f));
}

TEST_F(NavmeshControllerTest, StopWithoutAMovementLeavesTheAgentAlone) {
  controller_->Move({4, 0, -6});
  WalkUntilReached();
  recorder_.events.clear();
  // The agent keeps its path after arriving, so this shows that Stop, with no movement in force,
  // neither clears it nor raises anything.
  ASSERT_TRUE(agent_->hasPath());
  controller_->Stop();
  EXPECT_TRUE(recorder_.events.empty());
  EXPECT_TRUE(agent_->hasPath());
}

TEST_F(NavmeshControllerTest, StopDuringAMovementHaltsTheAgentAndCancelsOnce) {
  controller_->Move({0, 0, 8});
  StepFrames(20);
  controller_->Stop();
  // The cancellation is raised inside Stop itself, before any frame runs.
  EXPECT_EQ(recorder_.events, std::vector<std::string>{"cancelled"});
  EXPECT_FALSE(agent_->hasPath());
  EXPECT_FALSE(controller_->IsMoving());
  // Two seconds give the agent time to lose its speed and would reveal a late second notification.
  StepFrames(120);
  EXPECT_EQ(recorder_.events, std::vector<std::string>{"cancelled"});
  EXPECT_LT(agent_->velocity().magnitude(), 1e-3f);
  EXPECT_LT(Position().z, 0.0f);  // halted well short of the target
}

TEST_F(NavmeshControllerTest, MovePathCancelsAMoveThenArrivesOnceAfterItsLastPoint) {
  controller_->Move({-8, 0, 8});
  StepFrames(5);
  const std::array<Vec3, 2> walk{Vec3{6, 0, -6}, Vec3{6, 0, 4}};
  controller_->MovePath(walk);
  // Unlike a second Move, a MovePath that interrupts a Move does report the cancellation, and does
  // so before returning.
  EXPECT_EQ(recorder_.events, std::vector<std::string>{"cancelled"});

  float closestToFirst = 100.0f;
  Vec3 atArrival{};
  // Takes the position inside the notification, to show that it comes at the last point and not at
  // the first.
  recorder_.onReached = [&] { atArrival = Position(); };
  ASSERT_GT(StepUntil(
                [&] {
                  // The closest approach proves that the walker really visited the first point and
                  // did not cut straight to the last.
                  closestToFirst = std::min(closestToFirst, Vec3::Distance(Position(), walk[0]));
                  return Reached();
                },
                60 * 20),
            0);
  EXPECT_LT(closestToFirst, 0.3f);
  EXPECT_TRUE(Near(atArrival, walk[1], 0.3f));
  StepFrames(60);
  EXPECT_EQ(recorder_.events, (std::vector<std::string>{"cancelled", "reached"}));
}

TEST_F(NavmeshControllerTest, ASecondMovePathAbandonsTheFirstWalk) {
  const std::array<Vec3, 2> first{Vec3{6, 0, -6}, Vec3{6, 0, 6}};
  const std::array<Vec3, 2> second{Vec3{-6, 0, -6}, Vec3{-6, 0, 2}};
  controller_->MovePath(first);
  StepFrames(20);
  controller_->MovePath(second);
  // The new walk takes over at once, with the agent sent to its first point before any frame. The
  // final log shows that the abandoned walk reports neither a cancellation nor an arrival.
  EXPECT_TRUE(Near(agent_->destination(), second[0], 0.2f));
  WalkUntilReached();
  EXPECT_TRUE(Near(Position(), second[1], 0.3f));
  StepFrames(60);
  EXPECT_EQ(recorder_.events, std::vector<std::string>{"reached"});
}

TEST_F(NavmeshControllerTest, MovePathWithOnePointIsAMoveThatNeedsACompletePath) {
  struct Case {
    const char* name;
    Vec3 target;
    bool arrives;
  };
  for (const Case& c : {Case{"on the floor", {5, 0, 5}, true}, Case{"on another island", kIsland, false}}) {
    SCOPED_TRACE(c.name);
    // The second case starts where the first ended, near (5, 0, 5), so the distance walked is
    // measured from there.
    const Vec3 from = Position();
    recorder_.events.clear();
    const std::array<Vec3, 1> walk{c.target};
    controller_->MovePath(walk);
    EXPECT_TRUE(controller_->IsMoving());
    const int frames = StepUntil([this] { return Reached(); }, 60 * 10);
    EXPECT_EQ(frames > 0, c.arrives);
    // Without a complete path the movement is never reported as done and stays in force, even
    // after ten seconds.
    EXPECT_EQ(controller_->IsMoving(), !c.arrives);
    if (!c.arrives) {
      EXPECT_GT(Vec3::Distance(Position(), from), 1.0f);  // it walked, to the edge
    }
    // Ends the movement that the island case leaves running; after an arrival it does nothing.
    controller_->Stop();
  }
}

TEST_F(NavmeshControllerTest, TeleportCancelsThenArrivesThenWarps) {
  struct Case {
    const char* name;
    bool moving;
    bool handlerSwitchesAgentOff;  // as a bot going idle does
    std::vector<std::string> events;
  };
  const Vec3 target{5, 0, 5};
  for (const Case& c :
       {Case{"standing", false, false, {"reached"}}, Case{"moving", true, false, {"cancelled", "reached"}},
        Case{"moving, agent switched off on arrival", true, true, {"cancelled", "reached"}}}) {
    SCOPED_TRACE(c.name);
    // Puts each case on the same footing, with the agent on and the walker at kStart. The log is
    // cleared afterwards, so nothing raised by this preparation is counted.
    controller_->Activate();
    agent_->Warp(kStart);
    recorder_.events.clear();
    if (c.moving) controller_->Move({-5, 0, 5});
    Vec3 whenReached{};
    // No frame runs between Move and Teleport, so a walker that has not yet been warped must still
    // be at kStart when this is called, in the moving cases too.
    recorder_.onReached = [&] {
      whenReached = Position();
      if (c.handlerSwitchesAgentOff) controller_->Deactivate();
    };
    controller_->Teleport(target);
    // The handler refers to whenReached, which ends with this round of the loop, so it must not
    // stay attached.
    recorder_.onReached = [] {};
    EXPECT_EQ(recorder_.events, c.events);
    EXPECT_TRUE(Near(whenReached, kStart, 0.01f)) << "the warp must follow the arrival";
    // The warp has to happen even when the arrival handler has just switched the agent off.
    EXPECT_TRUE(Near(Position(), target, 0.05f));
    EXPECT_EQ(controller_->Active(), !c.handlerSwitchesAgentOff);
    EXPECT_FALSE(controller_->IsMoving());
  }
}

TEST_F(NavmeshControllerTest, DeactivateWhileMovingCancelsAndSwitchesTheAgentOff) {
  controller_->Move({0, 0, 8});
  StepFrames(10);
  controller_->Deactivate();
  EXPECT_EQ(recorder_.events, std::vector<std::string>{"cancelled"});
  EXPECT_FALSE(controller_->Active());
  EXPECT_FALSE(agent_->enabled());
  controller_->Activate();
  EXPECT_TRUE(controller_->Active());
}

TEST_F(NavmeshControllerTest, AMoveStartedFromTheArrivalStaysInForce) {
  const Vec3 next{-6, 0, 0};
  bool movedOn = false;
  recorder_.onReached = [&] {
    // The second arrival calls this handler as well; without the flag it would order the same move
    // again.
    if (movedOn) return;
    movedOn = true;
    controller_->Move(next);
  };
  controller_->Move({0, 0, 0});
  WalkUntilReached();
  // The controller has to close the finished movement before it raises the arrival. Clearing it
  // afterwards would wipe out the move that the handler has just started.
  EXPECT_TRUE(controller_->IsMoving());
  // Without this, the first arrival would satisfy the next wait after a single frame.
  recorder_.events.clear();
  WalkUntilReached();
  EXPECT_TRUE(Near(Position(), next, 0.2f));
}

TEST_F(NavmeshControllerTest, VelocityParameterFollowsTheAgentsSpeed) {
  const lb::Animator* animator = Object("Walker").GetComponentInChildren<lb::Animator>();
  ASSERT_NE(animator, nullptr);
  controller_->Move({0, 0, 8});
  StepFrames(30);
  // Read in the frame before the agent walked on.
  EXPECT_GT(animator->GetFloat("Velocity"), 1.0f);
  // The parameter lags the agent by one frame, so the two speeds are compared with some slack.
  EXPECT_NEAR(animator->GetFloat("Velocity"), agent_->velocity().magnitude(), 0.5f);
  controller_->Stop();
  StepFrames(120);
  // After two seconds at rest the parameter must be zero, not merely small.
  EXPECT_FLOAT_EQ(animator->GetFloat("Velocity"), 0.0f);
}

}  // namespace

}  // namespace lb::game
