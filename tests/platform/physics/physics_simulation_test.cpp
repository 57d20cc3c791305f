/*
 * Builds small scenes, runs them for a number of fixed steps and checks where bodies end up and
 * which callbacks their objects get. Changes made between Simulate calls, such as moved
 * transforms, forces and switched components, are the input, and expected values are worked out
 * from kStep as the length of one step. ContactRecorder keeps the contacts and trigger entries an
 * object hears of, so tests count them and clear the lists between phases. Near the end, two
 * components change the scene from inside a contact callback, to show that the step survives it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "physics_fixture.h"
#include "platform/lifecycle/World.h"

namespace lb::testing {
namespace {

using PhysicsSimulationTest = PhysicsTest;

// The fall of 2.5 m takes about 0.7 s. The rest of the 3 s lets the ball settle with its centre
// one radius above the ground.
TEST_F(PhysicsSimulationTest, BallDroppedOnGroundComesToRestOnIt) {
  Ground();
  GameObject& ball = Ball("Ball", {1.0f, 3.0f, -2.0f});
  Simulate(150);

  const Vec3 at = ball.transform().position();
  EXPECT_NEAR(at.y, 0.5f, 0.02f);
  EXPECT_NEAR(at.x, 1.0f, 1e-3f);
  EXPECT_NEAR(at.z, -2.0f, 1e-3f);
  EXPECT_LT(BodyOf(ball).velocity().magnitude(), 0.05f);
}

TEST_F(PhysicsSimulationTest, FallFollowsGravityForOneStep) {
  GameObject& ball = Ball("Ball", {0.0f, 10.0f, 0.0f});
  Simulate(1);
  EXPECT_NEAR(BodyOf(ball).velocity().y, -9.81f * kStep, 1e-4f);
  EXPECT_LT(ball.transform().position().y, 10.0f);

  Physics::set_gravity({0.0f, -1.0f, 0.0f});
  EXPECT_EQ(Physics::gravity(), (Vec3{0.0f, -1.0f, 0.0f}));
  Simulate(1);
  // The speed of 0.1962 gained in the first step is kept and the second step adds 1 * 0.02, so new
  // gravity acts from the next step on and does not rescale what was gained before.
  EXPECT_NEAR(BodyOf(ball).velocity().y, -(9.81f + 1.0f) * kStep, 1e-4f);
}

TEST_F(PhysicsSimulationTest, ContactBeginFiresOncePerTouchAndAgainAfterSeparation) {
  GameObject& ground = Ground();
  auto& groundLog = ground.AddComponent<ContactRecorder>();
  GameObject& ball = Ball("Ball", {0.0f, 2.0f, 0.0f});
  auto& ballLog = ball.AddComponent<ContactRecorder>();

  Simulate(100);
  // The ball lies on the ground for many of these steps, so a count of 1 shows that a lasting
  // touch is not reported again.
  ASSERT_EQ(ballLog.collisions.size(), 1u);
  ASSERT_EQ(groundLog.collisions.size(), 1u);
  const auto& hit = ballLog.collisions[0];
  EXPECT_EQ(hit.gameObject.get(), &ground);
  EXPECT_EQ(hit.collider.get(), ground.GetComponent<BoxCollider>());
  EXPECT_EQ(hit.rigidbody.get(), nullptr);
  ASSERT_FALSE(hit.contacts.empty());
  EXPECT_NEAR(hit.contacts[0].normal.y, 1.0f, 1e-3f);  // from the ground towards the ball
  EXPECT_NEAR(hit.contacts[0].point.y, 0.0f, 0.05f);
  EXPECT_EQ(hit.contacts[0].thisCollider.get(), ball.GetComponent<SphereCollider>());
  EXPECT_GT(hit.relativeVelocity.y, 4.0f);  // the ground rises towards a falling ball
  // The same touch from the ground's side: the normal is reversed, since it points towards the
  // object that is told, and the rigidbody is now the ball's.
  EXPECT_EQ(groundLog.collisions[0].gameObject.get(), &ball);
  EXPECT_EQ(groundLog.collisions[0].rigidbody.get(), &BodyOf(ball));
  EXPECT_NEAR(groundLog.collisions[0].contacts[0].normal.y, -1.0f, 1e-3f);

  // Lifted clear and dropped again: a new touch.
  ball.transform().set_position({0.0f, 2.0f, 0.0f});
  // Clears what speed is left, so the second drop starts from rest like the first.
  BodyOf(ball).set_velocity(Vec3::zero);
  Simulate(100);
  EXPECT_EQ(ballLog.collisions.size(), 2u);
  EXPECT_EQ(groundLog.collisions.size(), 2u);
}

TEST_F(PhysicsSimulationTest, TriggerFiresOncePerEntryAndNeverForSolidContacts) {
  Ground();
  GameObject& volume = Object("Volume", {0.0f, 1.0f, 0.0f});
  AddBox(volume, {2.0f, 1.0f, 2.0f}).set_isTrigger(true);
  auto& volumeLog = volume.AddComponent<ContactRecorder>();
  GameObject& ball = Ball("Ball", {0.0f, 3.0f, 0.0f}, 0.25f);
  auto& ballLog = ball.AddComponent<ContactRecorder>();

  Simulate(120);
  // The ball comes to rest with its top near y = 0.5, level with the volume's lower face, and that
  // must not count as a second entry.
  ASSERT_EQ(volumeLog.triggers.size(), 1u);
  EXPECT_EQ(volumeLog.triggers[0].get(), ball.GetComponent<SphereCollider>());
  ASSERT_EQ(ballLog.triggers.size(), 1u);
  EXPECT_EQ(ballLog.triggers[0].get(), volume.GetComponent<BoxCollider>());
  EXPECT_TRUE(volumeLog.collisions.empty());
  // The ball fell through the trigger onto the ground: one solid contact, with the ground.
  ASSERT_EQ(ballLog.collisions.size(), 1u);
  EXPECT_EQ(ballLog.collisions[0].gameObject->name(), "Ground");
  EXPECT_NEAR(ball.transform().position().y, 0.25f, 0.02f);
}

// The two boxes overlap completely, but neither object has a Rigidbody, so no entry is reported. A
// trigger on a body does enter static colliders, as a later test shows.
TEST_F(PhysicsSimulationTest, StaticTriggerIgnoresStaticColliders) {
  GameObject& volume = Object("Volume", Vec3::zero);
  AddBox(volume, Vec3::one).set_isTrigger(true);
  auto& volumeLog = volume.AddComponent<ContactRecorder>();
  GameObject& wall = Object("Wall", Vec3::zero);
  AddBox(wall, Vec3::one);
  Simulate(3);
  EXPECT_TRUE(volumeLog.triggers.empty());
}

TEST_F(PhysicsSimulationTest, KinematicBodyMovedByItsTransformPushesADynamicOne) {
  Ground();
  GameObject& pusher = Object("Pusher", {-2.0f, 0.5f, 0.0f});
  AddBox(pusher, Vec3::one);
  auto& pusherBody = pusher.AddComponent<Rigidbody>();
  pusherBody.set_isKinematic(true);
  auto& pusherLog = pusher.AddComponent<ContactRecorder>();
  GameObject& ball = Ball("Ball", {0.0f, 0.5f, 0.0f});
  auto& ballLog = ball.AddComponent<ContactRecorder>();
  Simulate(150);
  ASSERT_TRUE(BodyOf(ball).IsSleeping());  // the pusher must wake it
  // Drops the ball's contact with the ground, so that what is counted below comes from the pusher.
  ballLog.collisions.clear();

  for (int i = 0; i < 40; ++i) {
    pusher.transform().Translate({0.05f, 0.0f, 0.0f});  // 2.5 m/s, as a tween would
    Simulate(1);
  }
  // The pusher's face travels from x = -1.5 to 0.5 and meets the ball's near side at -0.5 about
  // halfway.
  EXPECT_GT(ball.transform().position().x, 0.3f);
  EXPECT_NEAR(pusher.transform().position().x, 0.0f, 1e-4f);  // nothing pushes back on it
  ASSERT_EQ(ballLog.collisions.size(), 1u);
  EXPECT_EQ(ballLog.collisions[0].gameObject.get(), &pusher);
  // This log was never cleared, so a count of 1 also shows that standing on the static ground gave
  // the kinematic pusher no contact.
  EXPECT_EQ(pusherLog.collisions.size(), 1u);
}

TEST_F(PhysicsSimulationTest, StaticColliderMovedByItsTransformIsFoundThereAfterTheNextStep) {
  GameObject& block = Object("Block", {0.0f, 0.0f, 5.0f});
  AddBox(block, Vec3::one);
  block.transform().set_position({0.0f, 0.0f, 10.0f});
  Simulate(1);
  RaycastHit hit;
  ASSERT_TRUE(physics().Raycast({0.0f, 0.0f, 0.0f}, Vec3::forward, hit));
  // The near face of the block is at 10 - 0.5. A collider left at its old place would give 4.5.
  EXPECT_NEAR(hit.distance, 9.5f, 1e-4f);
}

TEST_F(PhysicsSimulationTest, ColliderOnAChildIsPartOfTheBodyAndReportsToItsObject) {
  GameObject& ground = Ground();
  auto& groundLog = ground.AddComponent<ContactRecorder>();
  GameObject& body = Object("Body", {0.0f, 2.0f, 0.0f});
  auto& bodyLog = body.AddComponent<ContactRecorder>();
  // The body's own object has no collider; its shape comes entirely from the child added below.
  auto& rigidbody = body.AddComponent<Rigidbody>();
  GameObject& part = Object("Part", Vec3::zero);
  part.transform().SetParent(&body.transform(), false);
  part.transform().set_localPosition({0.0f, -0.5f, 0.0f});
  auto& partLog = part.AddComponent<ContactRecorder>();
  auto& sphere = AddSphere(part, 0.5f);

  Simulate(120);
  EXPECT_EQ(sphere.attachedRigidbody(), &rigidbody);
  // The body rests on its child's sphere.
  EXPECT_NEAR(body.transform().position().y, 1.0f, 0.02f);
  // One touch is told to both the body's object and the child that holds the collider, once each.
  // The ground hears of it once, with the child's sphere as the collider but the body's object as
  // the game object.
  ASSERT_EQ(bodyLog.collisions.size(), 1u);
  EXPECT_EQ(bodyLog.collisions[0].gameObject.get(), &ground);
  ASSERT_EQ(partLog.collisions.size(), 1u);
  ASSERT_EQ(groundLog.collisions.size(), 1u);
  EXPECT_EQ(groundLog.collisions[0].collider.get(), &sphere);
  EXPECT_EQ(groundLog.collisions[0].gameObject.get(), &body);
}

TEST_F(PhysicsSimulationTest, ColliderAddedBeforeItsRigidbodyJoinsTheBody) {
  Ground();
  GameObject& ball = Object("Ball", {0.0f, 1.0f, 0.0f});
  auto& sphere = AddSphere(ball, 0.5f);
  // Makes the sphere a static collider in the simulation first, so that adding the body has to
  // convert an existing collider.
  Simulate(1);
  EXPECT_EQ(sphere.attachedRigidbody(), nullptr);
  auto& body = ball.AddComponent<Rigidbody>();
  // The collider has joined as soon as the body is added, without a step.
  EXPECT_EQ(sphere.attachedRigidbody(), &body);
  Simulate(60);
  EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.02f);
  // Without its body it is static again, where it was left.
  body.set_enabled(false);
  EXPECT_EQ(sphere.attachedRigidbody(), nullptr);
  // The ground's top is 0.4 below this small sphere, so a hit means that the ball's collider is
  // still there.
  EXPECT_TRUE(physics().CheckSphere({0.0f, 0.5f, 0.0f}, 0.1f));
}

TEST_F(PhysicsSimulationTest, BodyWithSeveralCollidersRestsOnThemAll) {
  Ground();
  GameObject& table = Object("Table", {0.0f, 2.0f, 0.0f});
  table.AddComponent<Rigidbody>();
  for (float x : {-1.0f, 1.0f}) {
    GameObject& leg = Object("Leg", Vec3::zero);
    leg.transform().SetParent(&table.transform(), false);
    leg.transform().set_localPosition({x, -0.5f, 0.0f});
    AddBox(leg, {0.2f, 1.0f, 1.0f});
  }
  Simulate(150);
  // The legs reach 0.5 + 0.5 = 1 below the table's origin. Resting level at that height needs both
  // legs to be shapes of the one body.
  EXPECT_NEAR(table.transform().position().y, 1.0f, 0.03f);
  EXPECT_NEAR(table.transform().position().x, 0.0f, 0.02f);
  EXPECT_LT(Quat::Angle(table.transform().rotation(), Quat::identity), 2.0f);
}

struct ConstraintCase {
  const char* name;
  RigidbodyConstraints constraints;
  // Velocity and spin left after a push of 1 on each axis, with the frozen axes at 0.
  Vec3 expectedVelocity;
  Vec3 expectedSpin;
};

class ConstraintTest : public PhysicsTest, public ::testing::WithParamInterface<ConstraintCase> {};

TEST_P(ConstraintTest, FrozenAxesDoNotMove) {
  const ConstraintCase& c = GetParam();
  GameObject& ball = Ball("Ball", {0.0f, 5.0f, 0.0f});
  Rigidbody& body = BodyOf(ball);
  // Gravity and angular drag are off so that the velocities keep the values from the push and can
  // be compared exactly after ten steps.
  body.set_useGravity(false);
  body.set_angularDrag(0.0f);
  body.set_constraints(c.constraints);
  body.AddForce({1.0f, 1.0f, 1.0f}, ForceMode::VelocityChange);
  body.AddTorque({1.0f, 1.0f, 1.0f}, ForceMode::VelocityChange);
  Simulate(10);

  const Vec3 v = body.velocity();
  const Vec3 w = body.angularVelocity();
  EXPECT_NEAR(v.x, c.expectedVelocity.x, 1e-4f);
  EXPECT_NEAR(v.y, c.expectedVelocity.y, 1e-4f);
  EXPECT_NEAR(v.z, c.expectedVelocity.z, 1e-4f);
  EXPECT_NEAR(w.x, c.expectedSpin.x, 1e-4f);
  EXPECT_NEAR(w.y, c.expectedSpin.y, 1e-4f);
  EXPECT_NEAR(w.z, c.expectedSpin.z, 1e-4f);
  const Vec3 moved = ball.transform().position() - Vec3{0.0f, 5.0f, 0.0f};
  // Ten steps at 1 m/s move a free axis by 0.2 m. Checking the position as well catches an axis
  // whose velocity reads 0 while it still drifts.
  EXPECT_NEAR(moved.x, c.expectedVelocity.x * 10 * kStep, 1e-4f);
  EXPECT_NEAR(moved.y, c.expectedVelocity.y * 10 * kStep, 1e-4f);
  EXPECT_NEAR(moved.z, c.expectedVelocity.z * 10 * kStep, 1e-4f);
}

// Position flags must leave the spin alone and rotation flags the velocity. Freezing rotation
// about x and z, for instance, keeps the spin about y.
INSTANTIATE_TEST_SUITE_P(
    Axes, ConstraintTest,
    ::testing::Values(ConstraintCase{"None", RigidbodyConstraints::None, {1, 1, 1}, {1, 1, 1}},
                      ConstraintCase{"PositionY", RigidbodyConstraints::FreezePositionY, {1, 0, 1}, {1, 1, 1}},
                      ConstraintCase{"PositionXZ",
                                     RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezePositionZ,
                                     {0, 1, 0},
                                     {1, 1, 1}},
                      ConstraintCase{"Rotation", RigidbodyConstraints::FreezeRotation, {1, 1, 1}, {0, 0, 0}},
                      ConstraintCase{"RotationXZ",
                                     RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ,
                                     {1, 1, 1},
                                     {0, 1, 0}},
                      ConstraintCase{"All", RigidbodyConstraints::FreezeAll, {0, 0, 0}, {0, 0, 0}}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(PhysicsSimulationTest, ConstrainedVelocitySetDirectlyStaysOffTheFrozenAxis) {
  GameObject& ball = Ball("Ball", {0.0f, 5.0f, 0.0f});
  Rigidbody& body = BodyOf(ball);
  body.set_constraints(RigidbodyConstraints::FreezePositionY);
  body.set_velocity({2.0f, 3.0f, 0.0f});
  Simulate(5);
  // The height holds against both the 3 m/s set upwards and gravity, which is left on here.
  EXPECT_NEAR(ball.transform().position().y, 5.0f, 1e-5f);
  EXPECT_NEAR(ball.transform().position().x, 2.0f * 5 * kStep, 1e-4f);
}

struct ForceCase {
  const char* name;
  ForceMode mode;
  float expectedSpeed;  // after one step, for a push of 10 on a body of mass 2
};

class ForceModeTest : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModeTest, ChangesVelocityOnceAtTheNextStep) {
  GameObject& ball = Ball("Ball", Vec3::zero);
  Rigidbody& body = BodyOf(ball);
  body.set_useGravity(false);
  body.set_mass(2.0f);
  body.AddForce({10.0f, 0.0f, 0.0f}, GetParam().mode);
  EXPECT_EQ(body.velocity(), Vec3::zero);  // nothing happens before the step
  Simulate(1);
  EXPECT_NEAR(body.velocity().x, GetParam().expectedSpeed, 1e-4f);
  // The push must be used up by the first step. A force applied again in these three would reach
  // four times the expected speed.
  Simulate(3);
  EXPECT_NEAR(body.velocity().x, GetParam().expectedSpeed, 1e-4f);
}

// In numbers, the speeds are 0.1, 0.2, 5 and 10. Force and Impulse divide by the mass of 2, and
// Force and Acceleration are scaled by the step length, so changing kStep changes those two alone.
INSTANTIATE_TEST_SUITE_P(Modes, ForceModeTest,
                         ::testing::Values(ForceCase{"Force", ForceMode::Force, 10.0f / 2.0f * kStep},
                                           ForceCase{"Acceleration", ForceMode::Acceleration, 10.0f * kStep},
                                           ForceCase{"Impulse", ForceMode::Impulse, 10.0f / 2.0f},
                                           ForceCase{"VelocityChange", ForceMode::VelocityChange, 10.0f}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(PhysicsSimulationTest, ExplosionPushesBodiesAwayWeakerWithDistanceAndNotBeyondItsRadius) {
  struct Piece {
    // Where the piece stood when the explosion was applied; the step moves the piece itself.
    Vec3 position;
    Rigidbody* body;
  };
  const Vec3 centre{0.0f, 0.0f, 0.0f};
  const float radius = 5.0f;
  std::vector<Piece> pieces;
  // Listed from near to far, which the check for falling speeds below relies on. The last one's
  // nearest surface is 6.5 away, beyond the radius of 5.
  for (Vec3 at : {Vec3{1.5f, 0, 0}, Vec3{0, 0, -3.0f}, Vec3{0, 4.0f, 0}, Vec3{7.0f, 0, 0}}) {
    GameObject& piece = Ball("Piece", at, 0.5f);
    BodyOf(piece).set_useGravity(false);
    pieces.push_back({at, &BodyOf(piece)});
  }
  for (Piece& piece : pieces) piece.body->AddExplosionForce(100.0f, centre, radius, 0.0f, ForceMode::Impulse);
  Simulate(1);

  // Starts above any expected speed, so the first piece passes the comparison.
  float previousSpeed = 1e9f;
  for (std::size_t i = 0; i < 3; ++i) {
    const Vec3 v = pieces[i].body->velocity();
    EXPECT_GT(Vec3::Dot(v.normalized(), pieces[i].position.normalized()), 0.999f) << i;
    // Linear fall-off measured to the nearest surface point: 1 - (d - 0.5) / 5.
    const float expected = 100.0f * (1.0f - (pieces[i].position.magnitude() - 0.5f) / radius);
    // With the default mass the impulse equals the speed: 80, 50 and 30 for pieces 1.5, 3 and 4
    // away.
    EXPECT_NEAR(v.magnitude(), expected, 0.01f) << i;
    EXPECT_LT(v.magnitude(), previousSpeed);
    previousSpeed = v.magnitude();
  }
  EXPECT_EQ(pieces[3].body->velocity(), Vec3::zero);
}

TEST_F(PhysicsSimulationTest, ExplosionUpwardsModifierTiltsThePushUp) {
  GameObject& piece = Object("Piece", {2.0f, 0.0f, 0.0f});
  auto& body = piece.AddComponent<Rigidbody>();  // no collider: measured to its centre
  body.set_useGravity(false);
  body.AddExplosionForce(10.0f, Vec3::zero, 4.0f, 2.0f, ForceMode::VelocityChange);
  Simulate(1);
  const Vec3 v = body.velocity();
  // The modifier of 2 aims the push as if it came from 2 below the centre, from (0, -2, 0) to (2,
  // 0, 0), which is 45 degrees upwards.
  EXPECT_NEAR(v.normalized().x, std::sqrt(0.5f), 1e-4f);
  EXPECT_NEAR(v.normalized().y, std::sqrt(0.5f), 1e-4f);
  // The real distance of 2 in a radius of 4 leaves half the strength.
  EXPECT_NEAR(v.magnitude(), 10.0f * 0.5f, 1e-4f);  // fall-off uses the real centre
}

TEST_F(PhysicsSimulationTest, DeactivatedBodyLeavesTheSimulationAndReturnsWithItsVelocity) {
  GameObject& ball = Ball("Ball", {0.0f, 5.0f, 0.0f});
  Rigidbody& body = BodyOf(ball);
  body.set_useGravity(false);
  body.set_velocity({1.0f, 0.0f, 0.0f});
  ball.SetActive(false);
  // The body is gone from queries, and further down back in them, right after the switch and
  // before a step.
  EXPECT_FALSE(physics().CheckSphere({0.0f, 5.0f, 0.0f}, 0.1f));
  Simulate(10);
  EXPECT_EQ(ball.transform().position(), (Vec3{0.0f, 5.0f, 0.0f}));
  ball.SetActive(true);
  EXPECT_TRUE(physics().CheckSphere({0.0f, 5.0f, 0.0f}, 0.1f));
  Simulate(10);
  // Ten steps' worth of travel, though twenty were run: the ones spent inactive do not count.
  EXPECT_NEAR(ball.transform().position().x, 10 * kStep, 1e-4f);
}

TEST_F(PhysicsSimulationTest, DisabledColliderNoLongerHoldsBodiesUp) {
  GameObject& ground = Ground();
  GameObject& ball = Ball("Ball", {0.0f, 0.5f, 0.0f});
  Simulate(30);
  EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.02f);
  ground.GetComponent<BoxCollider>()->set_enabled(false);
  // Woken by hand, so the outcome does not depend on whether losing the ground wakes a sleeping
  // ball.
  BodyOf(ball).WakeUp();
  Simulate(30);
  EXPECT_LT(ball.transform().position().y, -0.5f);
}

TEST_F(PhysicsSimulationTest, TeleportedBodyStartsFromItsNewPlaceWithItsVelocity) {
  GameObject& ball = Ball("Ball", Vec3::zero);
  Rigidbody& body = BodyOf(ball);
  body.set_useGravity(false);
  body.set_velocity({0.0f, 0.0f, 1.0f});
  Simulate(1);
  ball.transform().set_position({10.0f, 0.0f, 0.0f});
  Simulate(1);
  EXPECT_NEAR(ball.transform().position().x, 10.0f, 1e-5f);
  // One step of travel, not two: the new position replaces z as well. The velocity below must stay
  // 1, so the jump of 10 m is not taken for motion.
  EXPECT_NEAR(ball.transform().position().z, kStep, 1e-5f);
  EXPECT_NEAR(body.velocity().z, 1.0f, 1e-5f);
}

TEST_F(PhysicsSimulationTest, BodyWithoutCollidersFallsThroughEverything) {
  Ground();
  GameObject& piece = Object("Piece", {0.0f, 1.0f, 0.0f});
  piece.AddComponent<Rigidbody>();
  Simulate(50);
  EXPECT_LT(piece.transform().position().y, -1.0f);
}

TEST_F(PhysicsSimulationTest, MovePositionSweepsAKinematicBodyThereAtTheNextStep) {
  GameObject& ball = Ball("Ball", {0.0f, 0.5f, 0.0f});
  BodyOf(ball).set_useGravity(false);
  GameObject& lift = Object("Lift", {-1.5f, 0.5f, 0.0f});
  AddBox(lift, Vec3::one);
  auto& body = lift.AddComponent<Rigidbody>();
  body.set_isKinematic(true);
  body.MovePosition({-0.9f, 0.5f, 0.0f});
  // MovePosition stores a target; the transform stays put until the step.
  EXPECT_EQ(lift.transform().position(), (Vec3{-1.5f, 0.5f, 0.0f}));
  Simulate(1);
  EXPECT_EQ(lift.transform().position(), (Vec3{-0.9f, 0.5f, 0.0f}));
  EXPECT_NEAR(body.velocity().x, 0.6f / kStep, 1e-2f);  // swept, not teleported
  // The first step leaves the lift's face at x = -0.4, 0.1 past the ball's near side. The ball's
  // velocity is checked after one more step, which can act on that overlap.
  Simulate(1);
  EXPECT_GT(BodyOf(ball).velocity().x, 0.0f);
}

TEST_F(PhysicsSimulationTest, RestingBodyFallsAsleepAndWakesWhenPushed) {
  Ground();
  GameObject& ball = Ball("Ball", {0.0f, 0.5f, 0.0f});
  Rigidbody& body = BodyOf(ball);
  Simulate(200);
  EXPECT_TRUE(body.IsSleeping());
  body.AddForce({0.0f, 5.0f, 0.0f}, ForceMode::VelocityChange);
  // The force wakes the body when it is added, before a step applies it.
  EXPECT_FALSE(body.IsSleeping());
  Simulate(5);
  EXPECT_GT(ball.transform().position().y, 0.6f);
}

// Pairs whose bodies all sleep are not looked at again, yet they stay touching: waking them
// begins no contact, while anything new that touches them, or a body switched off and on, does.
TEST_F(PhysicsSimulationTest, ASleepingPairStaysTouchingWithoutANewContactWhenItWakes) {
  GameObject& ground = Ground();
  GameObject& lower = Ball("Lower", {0.0f, 0.55f, 0.0f});
  GameObject& upper = Ball("Upper", {0.0f, 3.0f, 0.0f});
  // Kept out until the lower ball sleeps, so the first phase has one touching pair, the lower ball
  // and the ground.
  upper.SetActive(false);
  std::vector<std::string> log;
  auto record = [&](GameObject& object) {
    auto& recorder = object.AddComponent<ContactRecorder>();
    // The closure refers to the recorder, the object and the log themselves, so none of them may
    // be destroyed before the last collect.
    return [&recorder, &object, &log] {
      for (const auto& hit : recorder.collisions) log.push_back(object.name() + "<" + hit.gameObject->name());
      recorder.collisions.clear();
    };
  };
  auto groundHits = record(ground);
  auto lowerHits = record(lower);
  auto upperHits = record(upper);
  // Gathers the events since the previous mark in a fixed order of objects, then closes the phase
  // with the mark. Order between objects comes from here; within one object it is the order of its
  // callbacks.
  auto collect = [&](const std::string& mark) {
    groundHits();
    lowerHits();
    upperHits();
    log.push_back(mark);
  };

  Simulate(200);
  ASSERT_TRUE(BodyOf(lower).IsSleeping());
  collect("asleep");
  BodyOf(lower).WakeUp();
  Simulate(5);
  collect("woken");
  Simulate(200);
  ASSERT_TRUE(BodyOf(lower).IsSleeping());
  upper.SetActive(true);  // falls onto the sleeper
  Simulate(60);
  collect("landed on");
  Simulate(300);
  ASSERT_TRUE(BodyOf(lower).IsSleeping());
  // One step while inactive ends the lower ball's touches with both neighbours, so both begin
  // again after it returns.
  lower.SetActive(false);
  Simulate(1);
  lower.SetActive(true);
  Simulate(2);
  collect("switched off and on");

  // Nothing stands between "asleep" and "woken", since waking renews no touch. "landed on" has the
  // new pair but not the ground again, and the last phase has both pairs.
  EXPECT_EQ(log, (std::vector<std::string>{"Ground<Lower", "Lower<Ground", "asleep", "woken", "Lower<Upper",
                                           "Upper<Lower", "landed on", "Ground<Lower", "Lower<Ground", "Lower<Upper",
                                           "Upper<Lower", "switched off and on"}));
}

// What is kept of sleeping pairs from step to step must go with their manifold: ground taken
// away and put back under a sleeper begins a contact again once the sleeper wakes.
TEST_F(PhysicsSimulationTest, ASleepingPairTakenApartBeginsAgainWhenItWakes) {
  GameObject& ground = Ground();
  GameObject& ball = Ball("Ball", {0.0f, 0.55f, 0.0f});
  GameObject& other = Ball("Other", {4.0f, 0.55f, 0.0f});  // keeps a second pair asleep throughout
  auto& hits = ball.AddComponent<ContactRecorder>();
  auto& otherHits = other.AddComponent<ContactRecorder>();
  Simulate(200);
  ASSERT_TRUE(BodyOf(ball).IsSleeping());
  ASSERT_TRUE(BodyOf(other).IsSleeping());
  ASSERT_EQ(hits.collisions.size(), 1u);
  hits.collisions.clear();
  otherHits.collisions.clear();

  ground.GetComponent<BoxCollider>()->set_enabled(false);
  // The pair is taken apart in this step while the ball sleeps on. If the ball woke, the contact
  // would be reported before the WakeUp below.
  Simulate(1);
  ground.GetComponent<BoxCollider>()->set_enabled(true);
  Simulate(3);
  EXPECT_TRUE(hits.collisions.empty());  // both asleep: nothing looked at the pair yet
  BodyOf(ball).WakeUp();
  BodyOf(other).WakeUp();
  Simulate(3);
  ASSERT_EQ(hits.collisions.size(), 1u);
  EXPECT_EQ(hits.collisions[0].gameObject.get(), &ground);
  EXPECT_EQ(otherHits.collisions.size(), 1u);  // the ground it touched is a new one too
}

TEST_F(PhysicsSimulationTest, TriggerOnAMovingBodyEntersStaticColliders) {
  GameObject& wall = Object("Wall", {3.0f, 0.0f, 0.0f});
  AddBox(wall, Vec3::one);
  auto& wallLog = wall.AddComponent<ContactRecorder>();
  GameObject& mover = Object("Mover", Vec3::zero);
  auto& body = mover.AddComponent<Rigidbody>();
  body.set_useGravity(false);
  body.set_velocity({5.0f, 0.0f, 0.0f});
  GameObject& sensor = Object("Sensor", Vec3::zero);
  sensor.transform().SetParent(&mover.transform(), false);
  sensor.transform().set_localPosition({0.5f, 0.0f, 0.0f});
  // The sensor's front reaches the wall's near face after 1.75 m, and the body covers 5 m in the
  // 50 steps, so it passes well into the wall and beyond.
  AddSphere(sensor, 0.25f).set_isTrigger(true);
  auto& moverLog = mover.AddComponent<ContactRecorder>();
  Simulate(50);
  EXPECT_GT(mover.transform().position().x, 4.0f);  // a trigger never stops its body
  // Unlike two static colliders, this pair has a body on one side, which is enough for an entry.
  ASSERT_EQ(wallLog.triggers.size(), 1u);
  EXPECT_EQ(wallLog.triggers[0].get(), sensor.GetComponent<SphereCollider>());
  ASSERT_EQ(moverLog.triggers.size(), 1u);  // to the body's object as well
  EXPECT_EQ(moverLog.triggers[0].get(), wall.GetComponent<BoxCollider>());
  EXPECT_TRUE(wallLog.collisions.empty());
}

TEST_F(PhysicsSimulationTest, DisabledComponentsStillHearContactsOfTheirObject) {
  Ground();
  GameObject& ball = Ball("Ball", {0.0f, 0.6f, 0.0f});
  auto& log = ball.AddComponent<ContactRecorder>();
  // The ball is 0.1 above the ground and lands well within the 15 steps, while the recorder is
  // disabled.
  log.set_enabled(false);
  Simulate(15);
  EXPECT_EQ(log.collisions.size(), 1u);
}

TEST_F(PhysicsSimulationTest, KinematicBodyMadeDynamicStartsToFall) {
  Ground();
  GameObject& ball = Ball("Ball", {0.0f, 3.0f, 0.0f});
  auto& log = ball.AddComponent<ContactRecorder>();
  Rigidbody& body = BodyOf(ball);
  body.set_isKinematic(true);
  Simulate(20);
  // An exact comparison: gravity must not move a kinematic body at all.
  EXPECT_EQ(ball.transform().position().y, 3.0f);
  body.set_isKinematic(false);
  Simulate(60);
  EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.02f);
  // The count covers the whole run, so the change from kinematic to dynamic added no contact of
  // its own.
  EXPECT_EQ(log.collisions.size(), 1u);
}

// The owner is looked for again only when the chain of parents changes: a new parent two levels
// up must reach the collider as surely as one of its own.
TEST_F(PhysicsSimulationTest, ColliderMovedUnderABodyJoinsItAndLeavesItWhenMovedOut) {
  struct Cart {
    const char* name;
    bool byItsHolder;  // the crate's holder is moved, not the crate
    float z;           // carts far enough apart never to meet
    Rigidbody* body = nullptr;
    GameObject* crate = nullptr;
    // The object whose parent is changed: the crate, or the holder above it.
    GameObject* moved = nullptr;
    BoxCollider* box = nullptr;
    // The crate's x when it was taken out of the cart, to show later that it stayed there.
    float left = 0.0f;
  };
  Cart carts[] = {{"the crate itself", false, 0.0f}, {"the crate's holder", true, 20.0f}};
  for (Cart& c : carts) {
    GameObject& cart = Object("Cart", {0.0f, 5.0f, c.z});
    c.body = &cart.AddComponent<Rigidbody>();
    // Without gravity the carts move along x alone, and just when given a velocity.
    c.body->set_useGravity(false);
    c.crate = &Object("Crate", {0.0f, 5.0f, c.z});
    c.moved = c.crate;
    if (c.byItsHolder) {
      c.moved = &Object("Holder", {0.0f, 5.0f, c.z});
      // The crate keeps this parent to the end. Later moves happen one level above it, which is
      // the case a check of the direct parent would miss.
      c.crate->transform().SetParent(&c.moved->transform());
    }
    c.box = &AddBox(*c.crate, Vec3::one);
  }
  Simulate(1);
  for (Cart& c : carts) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.box->attachedRigidbody(), nullptr);
    c.moved->transform().SetParent(&c.body->transform());
  }
  // The new parent is picked up by the step, so ownership is checked after it.
  Simulate(1);
  for (Cart& c : carts) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.box->attachedRigidbody(), c.body);
    c.body->set_velocity({1.0f, 0.0f, 0.0f});
  }
  Simulate(10);
  for (Cart& c : carts) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(c.crate->transform().position().x, 10 * kStep, 1e-4f);
    c.moved->transform().SetParent(nullptr);
  }
  Simulate(1);
  for (Cart& c : carts) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.box->attachedRigidbody(), nullptr);
    // Taken after the step that released the crate. The cart still moves at 1 m/s, so a crate that
    // was still attached would drift from this value.
    c.left = c.crate->transform().position().x;
  }
  Simulate(10);
  for (Cart& c : carts) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.crate->transform().position().x, c.left);
  }
}

TEST_F(PhysicsSimulationTest, ScaledObjectsCollideWithTheirScaledShape) {
  GameObject& ground = Ground();
  GameObject& ball = Ball("Ball", {0.0f, 3.0f, 0.0f});
  ball.transform().set_localScale({2.0f, 2.0f, 2.0f});
  Simulate(120);
  // The default ball's radius of 0.5 doubles to 1, and so does its resting height.
  EXPECT_NEAR(ball.transform().position().y, 1.0f, 0.02f);
  ground.transform().set_localScale({0.01f, 1.0f, 0.01f});  // shrunk to a post the ball misses
  // The ground is now 0.2 wide around the origin, and the ball, of radius 1, is about 2.7 from it
  // here.
  BodyOf(ball).set_position({2.0f, 1.0f, 2.0f});
  Simulate(60);
  EXPECT_LT(ball.transform().position().y, 0.0f);
}

// --- handlers that change the scene ---------------------------------------------------------

class DestroyOnContact : public Component {
 public:
  bool destroyOther = false;
  // Has to be set before the first contact, because the handler counts through it without testing
  // it.
  int* calls = nullptr;  // outlives the component
  void OnCollisionEnter(const Collision& collision) override {
    ++*calls;
    // The other object is tested first, since an earlier handler may have destroyed it.
    if (destroyOther && collision.gameObject) Destroy(*collision.gameObject);
    Destroy(gameObject());
  }
};

class SpawnOnContact : public Component {
 public:
  int calls = 0;
  void OnCollisionEnter(const Collision&) override {
    // Later calls are counted but do nothing, so at most one object is spawned and a repeated
    // callback shows up in the count.
    if (calls++ > 0) return;
    GameObject& spawned = World::Current().CreateGameObject("Spawned");
    spawned.transform().set_position({5.0f, 1.0f, 0.0f});
    spawned.AddComponent<SphereCollider>();
    spawned.AddComponent<Rigidbody>();
    gameObject().SetActive(false);
  }
};

TEST_F(PhysicsSimulationTest, HandlersMayDestroyBothSidesOfTheirContacts) {
  GameObject& ground = Ground();
  int firstCalls = 0;
  int secondCalls = 0;
  GameObject& first = Ball("First", {-1.0f, 0.6f, 0.0f});
  auto& firstKiller = first.AddComponent<DestroyOnContact>();
  firstKiller.destroyOther = true;  // destroys the ground as well
  firstKiller.calls = &firstCalls;
  GameObject& second = Ball("Second", {1.0f, 0.6f, 0.0f});
  second.AddComponent<DestroyOnContact>().calls = &secondCalls;
  // Held as a Ref, which turns false when the ground and its recorder are destroyed; a plain
  // pointer would be left dangling.
  const Ref<ContactRecorder> groundLog = &ground.AddComponent<ContactRecorder>();
  Simulate(15);

  EXPECT_EQ(firstCalls, 1);
  EXPECT_EQ(secondCalls, 1);  // landed in the same step, after the ground was destroyed
  EXPECT_FALSE(groundLog);
  EXPECT_EQ(world().FindGameObject("First"), nullptr);
  EXPECT_EQ(world().FindGameObject("Second"), nullptr);
  EXPECT_EQ(world().FindGameObject("Ground"), nullptr);
  // More steps with the destroyed objects gone, to show that the simulation keeps nothing of them.
  Simulate(10);
  EXPECT_FALSE(physics().CheckSphere(Vec3::zero, 3.0f));
}

TEST_F(PhysicsSimulationTest, HandlersMayAddBodiesAndDeactivateThemselves) {
  Ground();
  GameObject& ball = Ball("Ball", {0.0f, 0.6f, 0.0f});
  auto& spawner = ball.AddComponent<SpawnOnContact>();
  Simulate(15);
  EXPECT_EQ(spawner.calls, 1);
  // The handler switched its own object off, in the middle of its contact; the object still
  // exists, so its count can be read.
  EXPECT_FALSE(ball.activeInHierarchy());
  Simulate(60);
  GameObject* spawned = world().FindGameObject("Spawned");
  ASSERT_NE(spawned, nullptr);
  // A body created inside a callback must be simulated like any other: it falls from y = 1 and
  // rests one radius above the ground.
  EXPECT_NEAR(spawned->transform().position().y, 0.5f, 0.02f);
}

}  // namespace
}  // namespace lb::testing
