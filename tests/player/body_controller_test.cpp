/*
 * Checks how a racer's body is driven over ground, braked, turned, teleported and animated, and
 * how angles are clamped to an arc. The body tests build a small level from boxes, create a racer
 * from the player template, give it a direction with Move and then advance physics in steps of
 * 0.02 s. A direction is held until the next Move, so one call can cover many steps. Results are
 * read back from the Rigidbody and the transform, and tests that compare driven or braked
 * velocities to a thousandth switch friction off before they create the player.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "AllocationCounter.h"
#include "DebugShapes.h"
#include "body_fixture.h"
#include "platform/animation/Animator.h"
#include "platform/log/Log.h"
#include "player/BodyBackpack.h"
#include "player/BodyController.h"
#include "player/KelRigidbodyExt.h"
#include "player/MathfUtil.h"

namespace lb::game {

namespace {

using lb::testing::BodyTest;

using lb::GameObject;
using lb::Quat;
using lb::Rigidbody;
using lb::Vec3;

// With the template's mass (100 kg), speed 3 and 50 Hz steps a full push gives 6 m/s.
constexpr float kFullSpeed = 100.0f * 0.02f * 3.0f;

// The tolerance applies to each axis separately, so a diagonal miss may be up to about 1.7 times
// as long as the tolerance and still pass.
void ExpectNear(Vec3 actual, Vec3 expected, float tolerance, const std::string& label = {}) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << label;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << label;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << label;
}

// Drops the vertical part, so falling or settling on the ground does not disturb checks of the
// driven velocity.
Vec3 Horizontal(Vec3 v) { return {v.x, 0.0f, v.z}; }

class BodyControllerTest : public BodyTest {
 protected:
  // A wide blue lane under the origin, ending one unit ahead of it (z = 1).
  static void StartLane() { Ground({0, 0, -4}, {10, 1, 10}); }
  // A big blue field all around the origin.
  static void Field() { Ground({0, 0, 0}, {40, 1, 40}); }

  // Requires a player that carries a BodyController, because the looked-up pointer is dereferenced
  // directly.
  static BodyController& Body(GameObject& player) { return *player.GetComponent<BodyController>(); }
  static Rigidbody& Rb(GameObject& player) { return *player.GetComponent<Rigidbody>(); }
};

struct ClampCase {
  float angle, min, max, expected;
};

// Inputs outside 0 to 360 are wrapped first: 460 becomes 100, which lies inside 30 to 150. An
// angle outside the arc does not simply go to the nearer end: 200 goes to 150, but 230 goes to 30
// although 150 is closer. A negative bound comes back as its positive equivalent, so 299 clamped
// to -60..60 gives 300.
TEST(MathfUtilTest, ClampAngleWrapsEverythingThenClampsToTheArc) {
  const ClampCase cases[] = {
      {100, 30, 150, 100}, {20, 30, 150, 30},   {200, 30, 150, 150}, {350, 30, 150, 30},    {-10, 30, 150, 30},
      {230, 30, 150, 30},  {10, -20, 20, 10},   {350, -60, 60, 350}, {61, -60, 60, 60},     {299, -60, 60, 300},
      {30, 30, 150, 30},   {150, 30, 150, 150}, {460, 30, 150, 100}, {-1e-6f, 30, 150, 30},
  };
  for (const ClampCase& c : cases) {
    EXPECT_FLOAT_EQ(MathfUtil::ClampAngle(c.angle, c.min, c.max), c.expected)
        << "ClampAngle(" << c.angle << ", " << c.min << ", " << c.max << ")";
  }
}

// Adding 360 to -1e-6 in float rounds to exactly 360, which must come out as a value below a full
// turn. The arc from -180 to 179 is nearly the whole circle, so these inputs are not clamped away
// from the critical spot.
TEST(MathfUtilTest, ClampAngleResultStaysBelowAFullTurn) {
  for (float angle : {-1e-6f, -360.0f, 720.0f, -1e-3f}) {
    const float clamped = MathfUtil::ClampAngle(angle, -180.0f, 179.0f);
    EXPECT_GE(clamped, 0.0f) << angle;
    EXPECT_LT(clamped, 360.0f) << angle;
  }
}

TEST_F(BodyControllerTest, ResetVelocityStopsMovingAndSpinning) {
  Rigidbody& body = world().CreateGameObject("Crate").AddComponent<Rigidbody>();
  body.set_useGravity(false);
  body.set_velocity({1, 2, 3});
  body.set_angularVelocity({0, 4, 0});

  KelRigidbodyExt::ResetVelocity(body);

  EXPECT_EQ(body.velocity(), Vec3::zero);
  EXPECT_EQ(body.angularVelocity(), Vec3::zero);
  // Gravity is off, so any velocity after these steps could only be left over from before the
  // reset.
  Steps(2);
  EXPECT_EQ(body.velocity(), Vec3::zero);
}

// An empty colour or state means that the ground gets no ColorType or State component at all,
// which differs from a ColorType holding None: the first is open to everyone, the second blocks.
struct AheadCase {
  const char* name;
  bool groundAhead;
  std::optional<ColorObj> colour;
  std::optional<StateEnm> state;
  bool drives;
};

TEST_F(BodyControllerTest, DrivesOnlyTowardsGroundOfItsColourThatIsOpen) {
  const AheadCase cases[] = {
      {"own colour", true, ColorObj::Blue, std::nullopt, true},
      {"uncoloured", true, std::nullopt, std::nullopt, true},
      {"open bridge", true, std::nullopt, StateEnm::Unlocked, true},
      {"other racer's colour", true, ColorObj::Green, std::nullopt, false},
      {"colour None", true, ColorObj::None, std::nullopt, false},
      {"locked bridge", true, std::nullopt, StateEnm::Locked, false},
      {"own colour but locked", true, ColorObj::Blue, StateEnm::Locked, false},
      {"edge of the lane", false, std::nullopt, std::nullopt, false},
  };
  for (const AheadCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row needs a level of its own, otherwise the ground ahead from earlier rows would still
    // lie under the probe.
    StartLevel();
    StartLane();
    // This box spans z = 1 to 11 and joins the lane without a gap. The probe looks two units
    // ahead, so from z = 0 it already lands on this box, or on nothing, and a refused racer does
    // not even start.
    if (c.groundAhead) Ground({0, 0, 6}, {10, 1, 10}, c.colour, c.state, "Ahead");
    GameObject& player = Player(Vec3::zero);
    Body(player).Move(Vec3::forward);

    Steps(30);

    EXPECT_TRUE(Body(player).IsGrounded());
    if (c.drives) {
      // Past z = 1 the racer has left the starting lane, so reaching 2 proves that it crossed onto
      // the ground ahead. At 6 m/s, 30 steps would cover up to 3.6 units.
      EXPECT_GT(player.transform().position().z, 2.0f);
      EXPECT_NEAR(Rb(player).velocity().z, kFullSpeed, 1.0f);
    } else {
      EXPECT_NEAR(player.transform().position().z, 0.0f, 0.01f);
      EXPECT_NEAR(Horizontal(Rb(player).velocity()).magnitude(), 0.0f, 0.01f);
    }
  }
}

// The collider sits on the child and the State on the parent that owns the Rigidbody. The deck
// itself has neither colour nor state, so a probe that looked just at the collider's object would
// let the racer pass.
TEST_F(BodyControllerTest, ProbeJudgesTheObjectOfTheBodyThatOwnsTheHitSurface) {
  StartLane();
  GameObject& bridge = world().CreateGameObject("Bridge");
  bridge.AddComponent<Rigidbody>().set_isKinematic(true);
  bridge.AddComponent<State>().state = StateEnm::Locked;
  GameObject& deck = world().CreateGameObject("Deck");
  deck.transform().SetParent(&bridge.transform(), false);
  deck.transform().set_localPosition({0, -0.5f, 6});
  deck.set_layer(lb::LayerMask::NameToLayer("Ground"));
  deck.AddComponent<lb::BoxCollider>().set_size({10, 1, 10});
  GameObject& player = Player(Vec3::zero);
  Body(player).Move(Vec3::forward);

  Steps(30);
  EXPECT_NEAR(player.transform().position().z, 0.0f, 0.01f);
  // Move is not called again: the held direction is probed anew during the steps, so unlocking is
  // enough to set the racer going.
  bridge.GetComponent<State>()->Unlock();
  Steps(30);
  EXPECT_GT(player.transform().position().z, 2.0f);
}

struct VelocityCase {
  Vec3 direction;
  Vec3 velocity;
};

TEST_F(BodyControllerTest, VelocityIsDirectionTimesMassStepAndSpeed) {
  WithoutFriction();
  Field();
  GameObject& player = Player(Vec3::zero);
  Steps(1);  // stands on ground from here on
  const VelocityCase cases[] = {
      {{0, 0, 1}, {0, 0, kFullSpeed}},
      {{0.5f, 0, 0}, {0.5f * kFullSpeed, 0, 0}},
      {{1, 0, 1}, {kFullSpeed, 0, kFullSpeed}},  // not normalised: corners are faster
      {{0, 0, -1}, {0, 0, -kFullSpeed}},
  };
  // The rows share one player on purpose. Driving replaces the horizontal velocity instead of
  // adding to it, so the second row must give (3, 0, 0) and not (3, 0, 6).
  for (const VelocityCase& c : cases) {
    Body(player).Move(c.direction);
    Steps(1);
    ExpectNear(Horizontal(Rb(player).velocity()), c.velocity, 1e-3f,
               "direction (" + std::to_string(c.direction.x) + ", " + std::to_string(c.direction.z) + ")");
  }
  // 100 kg times 0.02 s times 1.5 gives 3 m/s, half of the full speed.
  Body(player).speed = 1.5f;
  Body(player).Move(Vec3::forward);
  Steps(1);
  EXPECT_NEAR(Rb(player).velocity().z, 0.5f * kFullSpeed, 1e-3f);
}

TEST_F(BodyControllerTest, DebugViewDrawsTheDirectionTheHeadingAndTheProbe) {
  WithoutFriction();
  Field();
  GameObject& player = Player(Vec3::zero);
  Steps(1);
  // Half a push separates the two uses of the direction: the red line is 0.5 long, while the probe
  // still stands a full two units ahead.
  Body(player).Move({0.5f, 0, 0});
  Steps(2);

  const lb::testing::DrawnShapes drawn = lb::testing::DrawDebugFrame();
  const Vec3 at = player.transform().position();
  const float height = player.GetComponent<lb::CapsuleCollider>()->height();
  const std::vector<lb::DebugLine> red = drawn.LinesOf(lb::Rgba::red);
  ASSERT_EQ(red.size(), 1u);
  ExpectNear(red[0].from, at, 1e-4f, "direction");
  ExpectNear(red[0].to, at + Vec3{0.5f, 0, 0}, 1e-4f, "direction");
  const std::vector<lb::DebugLine> green = drawn.LinesOf(lb::Rgba::green);
  // Both the heading and the probe are green, so they are told apart by the order in which they
  // were drawn.
  ASSERT_EQ(green.size(), 2u);
  ExpectNear(green[0].from, at, 1e-4f, "heading");
  ExpectNear(green[0].to, at + Rb(player).velocity().normalized(), 1e-4f, "heading");
  // The probe: two units ahead along the normalised direction, one up, down the capsule's height.
  const Vec3 origin = at + Vec3{2, 1, 0};
  ExpectNear(green[1].from, origin, 1e-4f, "probe");
  ExpectNear(green[1].to, origin + Vec3{0, -height, 0}, 1e-4f, "probe");
}

TEST_F(BodyControllerTest, TurnsAShareOfTheRemainingAngleEachStep) {
  Field();
  GameObject& player = Player(Vec3::zero);
  Steps(1);
  Body(player).Move(Vec3::right);

  Steps(1);  // 15 × 0.02 = 30 % of the way to 90°
  EXPECT_NEAR(player.transform().eulerAngles().y, 27.0f, 0.05f);
  Steps(1);
  // Each step leaves 70 % of the remaining angle, so after two steps 49 % of 90 is left and the
  // heading is 45.9 degrees.
  EXPECT_NEAR(player.transform().eulerAngles().y, 90.0f * (1.0f - 0.7f * 0.7f), 0.05f);
  Steps(60);
  EXPECT_NEAR(player.transform().eulerAngles().y, 90.0f, 0.05f);
}

TEST_F(BodyControllerTest, ReleasingBrakesByTheStepLengthAndStopsSpinning) {
  WithoutFriction();
  Field();
  GameObject& player = Player(Vec3::zero);
  // Rotation about Y stays free, so the spin set below is not held at zero by a constraint and its
  // end can be credited to the release.
  Rb(player).set_constraints(lb::RigidbodyConstraints::FreezeRotationX | lb::RigidbodyConstraints::FreezeRotationZ);
  Body(player).Move(Vec3::forward);
  Steps(5);
  ASSERT_NEAR(Rb(player).velocity().z, kFullSpeed, 1e-3f);
  Rb(player).set_angularVelocity({0, 3, 0});

  Body(player).Move(Vec3::zero);
  Steps(1);
  // One step takes off a share equal to its length, 0.02: 6 m/s becomes 5.88, and after ten steps
  // about 4.90.
  EXPECT_NEAR(Rb(player).velocity().z, kFullSpeed * 0.98f, 1e-3f);
  EXPECT_EQ(Rb(player).angularVelocity(), Vec3::zero);
  Steps(9);
  EXPECT_NEAR(Rb(player).velocity().z, kFullSpeed * std::pow(0.98f, 10.0f), 1e-3f);
}

TEST_F(BodyControllerTest, ReleasingAfterABlockedProbeNeitherDrivesNorBrakes) {
  WithoutFriction();
  StartLane();
  GameObject& player = Player(Vec3::zero);
  Body(player).Move(Vec3::forward);  // towards the edge
  Steps(2);
  // The push would reveal either reaction: driving would replace it, and braking would bring it
  // down to about 0.90 within five steps.
  Rb(player).set_velocity({1, 0, 0});  // pushed sideways

  Body(player).Move(Vec3::zero);  // keeps the blocked verdict: no re-probe
  Steps(5);
  EXPECT_NEAR(Rb(player).velocity().x, 1.0f, 1e-3f);

  Body(player).Move(Vec3::right);  // the lane goes on that way
  Steps(2);
  EXPECT_NEAR(Rb(player).velocity().x, kFullSpeed, 1e-3f);
}

TEST_F(BodyControllerTest, IgnoresTheJoystickWhileNotOnGround) {
  Field();
  GameObject& player = Player({0, 3, 0});
  Body(player).Move(Vec3::forward);

  // After 0.2 s the racer has fallen only about 0.2 of its 3 units, so it is still well clear of
  // the ground.
  Steps(10);
  EXPECT_FALSE(Body(player).IsGrounded());
  EXPECT_LT(Rb(player).velocity().y, 0.0f);
  EXPECT_NEAR(Horizontal(Rb(player).velocity()).magnitude(), 0.0f, 1e-4f);

  Steps(60);  // landed about 0.8 s after the start
  EXPECT_TRUE(Body(player).IsGrounded());
  EXPECT_GT(player.transform().position().z, 0.5f);
}

TEST_F(BodyControllerTest, OnlyTheGroundLayerCountsAsGround) {
  GameObject& floor = Ground({0, 0, 0}, {40, 1, 40});
  floor.set_layer(0);
  GameObject& player = Player(Vec3::zero);
  Body(player).Move(Vec3::forward);
  Steps(20);
  EXPECT_FALSE(Body(player).IsGrounded());
  EXPECT_NEAR(player.transform().position().z, 0.0f, 0.01f);
  EXPECT_NEAR(player.transform().position().y, 0.0f, 0.05f);  // it still stands on the box

  // Changing the layer of the same box is enough: the next steps count it as ground and the
  // direction held since the start takes effect.
  floor.set_layer(lb::LayerMask::NameToLayer("Ground"));
  Steps(20);
  EXPECT_TRUE(Body(player).IsGrounded());
  EXPECT_GT(player.transform().position().z, 1.0f);
}

TEST_F(BodyControllerTest, DeactivatedBodyIsNotDrivenUntilActivated) {
  Field();
  GameObject& player = Player(Vec3::zero);
  Body(player).Deactivate();
  // A direction given while inactive is kept, not dropped. After Activate the racer moves forward
  // without another Move.
  Body(player).Move(Vec3::forward);
  Steps(20);
  EXPECT_FALSE(Body(player).Active());
  EXPECT_NEAR(player.transform().position().z, 0.0f, 0.01f);

  player.transform().set_rotation(Quat::Euler(0, 120, 0));
  Body(player).Activate();
  EXPECT_TRUE(Body(player).Active());
  EXPECT_EQ(player.transform().rotation(), Quat::identity);
  Steps(20);
  EXPECT_GT(player.transform().position().z, 1.0f);
}

TEST_F(BodyControllerTest, ActivateFacesForwardEvenWhenAlreadyActive) {
  Field();
  GameObject& player = Player(Vec3::zero);
  player.transform().set_rotation(Quat::Euler(0, 45, 0));
  ASSERT_TRUE(Body(player).Active());
  // No change from inactive to active happens here, so an early return for an active body would
  // leave the racer at 45 degrees.
  Body(player).Activate();
  EXPECT_EQ(player.transform().rotation(), Quat::identity);
}

TEST_F(BodyControllerTest, TeleportLeavesTheBodyActiveStillAndFacingForward) {
  Field();
  GameObject& player = Player(Vec3::zero);
  Rb(player).set_constraints(lb::RigidbodyConstraints::FreezeRotationX | lb::RigidbodyConstraints::FreezeRotationZ);
  Body(player).Move(Vec3::right);
  Steps(10);
  Rb(player).set_angularVelocity({0, 2, 0});
  // Deactivated first, so that being active afterwards must come from Teleport itself. The checks
  // follow without a step in between, which means that all of its effects are immediate.
  Body(player).Deactivate();

  Body(player).Teleport({3, 0, -2});

  EXPECT_TRUE(Body(player).Active());
  EXPECT_EQ(player.transform().position(), (Vec3{3, 0, -2}));
  EXPECT_EQ(player.transform().rotation(), Quat::identity);
  EXPECT_EQ(Rb(player).velocity(), Vec3::zero);
  EXPECT_EQ(Rb(player).angularVelocity(), Vec3::zero);
}

TEST_F(BodyControllerTest, MoveToAndRotateToTweenOverOneSecond) {
  Field();
  GameObject& player = Player(Vec3::zero);
  Steps(1);
  // An active body would drive and turn itself during the tween. Unlike Teleport, the two tweens
  // leave the body inactive, as the last check shows.
  Body(player).Deactivate();
  const Vec3 seat{2, 0, 3};
  const Quat facing = Quat::Euler(0, 90, 0);
  Rb(player).set_angularVelocity({0, 1, 0});

  Body(player).MoveTo(seat);
  Body(player).RotateTo(facing);
  EXPECT_EQ(Rb(player).angularVelocity(), Vec3::zero);

  StepFrames(30);
  EXPECT_GT(Vec3::Distance(player.transform().position(), seat), 0.1f);
  // With the 30 frames before, this makes 62 frames, just over the tween's one second at 60 frames
  // a second.
  StepFrames(32);
  ExpectNear(player.transform().position(), seat, 0.02f);
  EXPECT_EQ(player.transform().rotation(), facing);
  EXPECT_FALSE(Body(player).Active());
}

TEST_F(BodyControllerTest, AnimatorFollowsTheSpeedAndStartsTheDance) {
  Field();
  GameObject& player = Player(Vec3::zero);
  auto& animator = *player.GetComponentInChildren<lb::Animator>();
  Body(player).Move(Vec3::forward);
  Steps(10);
  EXPECT_FLOAT_EQ(animator.GetFloat("Velocity"), Rb(player).velocity().magnitude());
  EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Run"));

  Body(player).Dance();
  // The animator needs an update to follow the flag into the new state.
  Steps(1);
  EXPECT_TRUE(animator.GetBool("Dance"));
  EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Dance"));
}

TEST_F(BodyControllerTest, FindsItsPartsAndReportsMissingOnes) {
  lb::LogCapture log;
  GameObject& player = Player(Vec3::zero);
  EXPECT_EQ(Body(player).Backpack(), player.GetComponent<BodyBackpack>());
  // Has to come before the bare object is made, because the capture goes on collecting and that
  // object logs errors.
  EXPECT_EQ(log.Count(lb::LogLevel::Warning, "") + log.Count(lb::LogLevel::Error, ""), std::size_t{0});

  GameObject& bare = world().CreateGameObject("Bare");
  auto& body = bare.AddComponent<BodyController>();
  body.Move(Vec3::forward);
  // With a direction held but no Rigidbody or collider to act on, the steps must pass without a
  // crash.
  Steps(3);
  for (const char* part : {"Rigidbody", "CapsuleCollider", "Animator", "BodyBackpack"})
    EXPECT_TRUE(log.Contains(lb::LogLevel::Error, part)) << part;
  EXPECT_FALSE(body.IsGrounded());
  EXPECT_EQ(body.Backpack(), nullptr);
}

TEST_F(BodyControllerTest, DrivingAndBrakingAllocateNothingOnceWarm) {
  Field();
  GameObject& player = Player(Vec3::zero);
  Body(player).Move({1, 0, 1});
  Steps(10);
  EXPECT_NO_ALLOCATIONS(Steps(20));
  Body(player).Move(Vec3::zero);
  // Braking gets no warm-up of its own, so its very first step is measured too.
  EXPECT_NO_ALLOCATIONS(Steps(20));
}

}  // namespace

}  // namespace lb::game
