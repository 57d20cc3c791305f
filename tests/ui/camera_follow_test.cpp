/*
 * Checks the smoothing step as a plain function first, then the two follow components that use its
 * motion in a running world. The function takes position, goal and a velocity that the caller
 * keeps between calls. The component tests place a target, step frames and compare the camera with
 * fixed numbers or with a parallel run of the same function. That parallel run only matches if it
 * starts from the same position and zero velocity and uses the same smoothing time and frame time.
 */
#include <gtest/gtest.h>

#include "platform/math/Quat.h"
#include "platform/scene/Transform.h"
#include "ui/KelTargetPositionFollower.h"
#include "ui/LumSmoothCameraFollow.h"
#include "ui/SmoothFollowStep.h"
#include "views_fixture.h"

namespace lb::testing {
namespace {

constexpr float kTolerance = 1e-4f;

void ExpectNear(lb::Vec3 actual, lb::Vec3 expected) {
  EXPECT_NEAR(actual.x, expected.x, kTolerance);
  EXPECT_NEAR(actual.y, expected.y, kTolerance);
  EXPECT_NEAR(actual.z, expected.z, kTolerance);
}

TEST(SmoothFollowStepTest, EasesTowardsTheGoalWithTheKeptVelocity) {
  // Smoothing time 0.5 s, frames of 0.1 s: k = 1 / 1.49184.
  lb::Vec3 velocity{};
  lb::Vec3 position = game::SmoothFollowStep({0, 0, 0}, {10, 0, 0}, velocity, 0.5f, 0.1f);
  ExpectNear(position, {0.615616f, 0, 0});
  ExpectNear(velocity, {10.725011f, 0, 0});
  // The second step must get the position and velocity left by the first. From rest again it would
  // cover less ground, as the speed is still rising from 10.7 to 14.4.
  position = game::SmoothFollowStep(position, {10, 0, 0}, velocity, 0.5f, 0.1f);
  ExpectNear(position, {1.912245f, 0, 0});
  ExpectNear(velocity, {14.378232f, 0, 0});
}

TEST(SmoothFollowStepTest, StepThatWouldPassTheGoalLandsOnItAndStops) {
  // At 100 units per second a 0.1 s frame could cover 10 units, while the goal is 1 unit away. The
  // exact comparisons require the goal itself and a zero velocity, not values close to them.
  lb::Vec3 velocity{100, 0, 0};
  const lb::Vec3 position = game::SmoothFollowStep({0, 0, 0}, {1, 0, 0}, velocity, 0.5f, 0.1f);
  EXPECT_EQ(position, (lb::Vec3{1, 0, 0}));
  EXPECT_EQ(velocity, lb::Vec3::zero);
}

TEST(SmoothFollowStepTest, ApproachesAStillGoalWithoutOvershoot) {
  lb::Vec3 velocity{};
  lb::Vec3 position{0, 0, 0};
  // 300 frames of 1/60 s make 5 s, many times the 0.3 s smoothing time. The assertion stops at the
  // first frame that passes the goal.
  for (int frame = 0; frame < 300; ++frame) {
    position = game::SmoothFollowStep(position, {0, 0, 5}, velocity, 0.3f, 1.0f / 60.0f);
    ASSERT_LE(position.z, 5.0f) << "frame " << frame;
  }
  EXPECT_NEAR(position.z, 5.0f, 1e-3f);
}

TEST(SmoothFollowStepTest, SmoothingTimesBelowTheFloorCountAsTheFloor) {
  // Zero and a negative time must both give exactly the result of 0.0001 s, which all but reaches
  // the goal in one frame.
  for (float smoothTime : {0.0f, -1.0f}) {
    lb::Vec3 floorVelocity{}, velocity{};
    const lb::Vec3 atFloor = game::SmoothFollowStep({0, 0, 0}, {10, 0, 0}, floorVelocity, 0.0001f, 1.0f / 60.0f);
    const lb::Vec3 position = game::SmoothFollowStep({0, 0, 0}, {10, 0, 0}, velocity, smoothTime, 1.0f / 60.0f);
    EXPECT_EQ(position.x, atFloor.x) << smoothTime;
    EXPECT_EQ(velocity.x, floorVelocity.x) << smoothTime;
    EXPECT_NEAR(position.x, 10.0f, 1e-3f);
  }
}

class CameraFollowTest : public ViewsTest {
 protected:
  void SetUp() override {
    ViewsTest::SetUp();
    // Recreated on each SetUp, so a test that restarts the fixture gets objects of the new world.
    targetObject_ = &world().CreateGameObject("Player");
    cameraObject_ = &world().CreateGameObject("Camera");
  }
  lb::Transform& target() { return targetObject_->transform(); }
  lb::Transform& camera() { return cameraObject_->transform(); }

 private:
  lb::GameObject* targetObject_ = nullptr;
  lb::GameObject* cameraObject_ = nullptr;
};

TEST_F(CameraFollowTest, RigidFollowSitsAtTargetPlusOffsetAfterEveryFrame) {
  auto& follow = camera().gameObject().AddComponent<game::LumSmoothCameraFollow>();
  follow.SetTarget(&target());
  const lb::Vec3 offset{0, 5, -10};
  follow.SetFollowOffset(offset);
  for (int frame = 1; frame <= 3; ++frame) {
    // The target moves before the frame is stepped and the camera must catch up within that frame.
    // On frame 2 the target is at (2, 0, 4) and the camera at (2, 5, -6).
    target().set_position({static_cast<float>(frame), 0, 2.0f * static_cast<float>(frame)});
    StepFrames(1);
    EXPECT_EQ(camera().position(), target().position() + offset) << "frame " << frame;
  }
}

TEST_F(CameraFollowTest, SmoothFollowTakesOneSmoothingStepPerFrame) {
  target().set_position({10, 0, 0});
  auto& follow = camera().gameObject().AddComponent<game::LumSmoothCameraFollow>();
  follow.SetTarget(&target());
  follow.SetSmoothFollow(true);
  StepFrames(1, 0.1);
  // Same numbers as the plain step test, so a new component is expected to smooth over 0.5 s with
  // no offset.
  ExpectNear(camera().position(), {0.615616f, 0, 0});
  StepFrames(1, 0.1);
  ExpectNear(camera().position(), {1.912245f, 0, 0});
}

// The camera eases on game time: a slowed game slows it, a paused one holds it still.
TEST_F(CameraFollowTest, SmoothFollowStepsWithTheScaledFrameTime) {
  for (const double timeScale : {1.0, 0.5, 0.0}) {
    SCOPED_TRACE(timeScale);
    // Each time scale starts in a fresh world, so no velocity or camera position carries over. The
    // calls stay paired: the framework's own TearDown closes the last SetUp.
    TearDown();
    SetUp();
    world().time().set_timeScale(timeScale);
    target().set_position({10, 0, 0});
    auto& follow = camera().gameObject().AddComponent<game::LumSmoothCameraFollow>();
    follow.SetTarget(&target());
    follow.SetSmoothFollow(true);
    lb::Vec3 velocity{};
    lb::Vec3 expected{};
    for (int frame = 0; frame < 3; ++frame) {
      StepFrames(1, 0.1);
      // A scale of 0.5 turns the 0.1 s frame into 0.05 s, and a scale of 0 gives a step of no time
      // that must leave the camera at the start.
      const auto frameTime = static_cast<float>(0.1 * timeScale);
      expected = game::SmoothFollowStep(expected, {10, 0, 0}, velocity, follow.SmoothTime(), frameTime);
      ExpectNear(camera().position(), expected);
    }
  }
}

TEST_F(CameraFollowTest, WithoutATargetNothingMoves) {
  camera().set_position({1, 2, 3});
  camera().gameObject().AddComponent<game::LumSmoothCameraFollow>();
  auto& follower = world().CreateGameObject("Follower").AddComponent<game::KelTargetPositionFollower>();
  follower.transform().set_position({4, 5, 6});
  StepFrames(5);
  EXPECT_EQ(camera().position(), (lb::Vec3{1, 2, 3}));
  EXPECT_EQ(follower.transform().position(), (lb::Vec3{4, 5, 6}));
}

TEST_F(CameraFollowTest, FollowerEasesWithAThirdOfASecond) {
  target().set_position({0, 0, 10});
  auto& follower = camera().gameObject().AddComponent<game::KelTargetPositionFollower>();
  follower.SetTarget(&target());
  follower.SetOffset({0, 1, 0});
  lb::Vec3 velocity{};
  // The goal is target plus offset, (0, 0, 10) + (0, 1, 0). Rotation is checked too, because
  // following may change the position only.
  const lb::Vec3 expected = game::SmoothFollowStep({0, 0, 0}, {0, 1, 10}, velocity, 0.3f, 0.1f);
  StepFrames(1, 0.1);
  ExpectNear(camera().position(), expected);
  EXPECT_EQ(camera().rotation(), lb::Quat::identity);
}

TEST_F(CameraFollowTest, PresetPlacementsSetOffsetAndTilt) {
  auto& follower = camera().gameObject().AddComponent<game::KelTargetPositionFollower>();
  follower.SetOffset({0, 3, 0});
  follower.SetCamera();
  // Called twice to show that the preset assigns x and z instead of adding to them, while y keeps
  // the 3 set before. ResetCamera, in contrast, replaces all three parts of the offset.
  follower.SetCamera();
  EXPECT_EQ(follower.Offset(), (lb::Vec3{2, 3, -10}));
  EXPECT_EQ(camera().localRotation(), lb::Quat::Euler(40, -10, 0));
  follower.ResetCamera();
  EXPECT_EQ(follower.Offset(), (lb::Vec3{0, 9.1f, -7.5f}));
  EXPECT_EQ(camera().localRotation(), lb::Quat::Euler(60, 0, 0));
}

}  // namespace
}  // namespace lb::testing
