/*
 * Tests the toolkit's steering, its drag rotation with limits, and the line drawn between two
 * objects. Steering tests call Steer by hand after a frame has supplied the time step and input,
 * so each expected value belongs to one call. Drag and line tests let the world's frames drive the
 * component and check the result after each step. Angles are compared after being brought into
 * -180 to 180 degrees where a turn may go below zero, and pixel distances become degrees through
 * the sensitivity and the frame time.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>

#include "platform/effects/LineRenderer.h"
#include "platform/log/Log.h"
#include "platform/ui/Joystick.h"
#include "toolkit/LumClampedObjectRotationWithTouchAndMouse.h"
#include "toolkit/LumJoystickSteerController.h"
#include "toolkit/LumLineRendererSetter.h"
#include "toolkit/LumSteerController.h"
#include "toolkit_fixture.h"

namespace lb::game {

namespace {

using lb::testing::ExpectNear;
using lb::testing::ToolkitTest;

using lb::Vec3;

// A left turn of 1.5 degrees may be reported as 358.5; remainder makes it -1.5, so expected values
// can be signed.
float Yaw(const lb::Transform& transform) { return std::remainder(transform.eulerAngles().y, 360.0f); }

// --- steering -------------------------------------------------------------------------------

struct SteerCase {
  const char* name;
  LumSteerMode mode;
  bool rotatable;
  float horizontal;
  float vertical;
  bool touchMovesLeft;  // a finger moved 30 pixels left over the last frame
  Vec3 expectedMove;    // world units in one call
  float expectedYaw;    // degrees afterwards
  friend std::ostream& operator<<(std::ostream& out, const SteerCase& c) { return out << c.name; }
};

class Steering : public ToolkitTest, public ::testing::WithParamInterface<SteerCase> {};

TEST_P(Steering, MovesAndTurnsAsItsModeSays) {
  const SteerCase& c = GetParam();
  auto& steer = world().CreateGameObject("steered").AddComponent<LumSteerController>();
  steer.SetSteerMode(c.mode);
  steer.SetIsRotatable(c.rotatable);
  steer.SetCurrentSpeed(6);  // 0.1 per frame
  steer.SetRotateSpeed(90);  // 1.5 degrees per frame at a full axis
  if (c.touchMovesLeft) {
    // The finger needs a frame of its own at 300, so that the next frame has a position to measure
    // the move to 270 from.
    input->TouchDown(0, {300, 300});
    StepFrames(1);
    input->TouchMove(0, {270, 300});
  }
  StepFrames(1);

  // Called once, after the frame, so it uses that frame's time step and touch movement.
  steer.Steer(c.horizontal, c.vertical);

  ExpectNear(steer.transform().position(), c.expectedMove);
  EXPECT_NEAR(Yaw(steer.transform()), c.expectedYaw, 1e-3f);
}

// Speed 6 over a frame of 1/60 s.
constexpr float kStep = 0.1f;
// Horizontal steering turns 1.5 degrees first and then steps 0.1 along the new facing: x is 0.1 ×
// sin 1.5° = 0.0026 and z is 0.1 × cos 1.5° = 0.09997.
const float kTurnedX = kStep * std::sin(1.5f * 3.14159265f / 180.0f);
const float kTurnedZ = kStep * std::cos(1.5f * 3.14159265f / 180.0f);

// With turning allowed, AllDirections faces the stick at once, so full right gives 90 degrees, not
// one frame's 1.5. Horizontal also runs forward by itself; when turning is off the axis becomes a
// sideways step added to that run, so x and z are both 0.1. The touch row holds the axis at full
// right, yet the finger's movement to the left wins.
INSTANTIATE_TEST_SUITE_P(
    Toolkit, Steering,
    ::testing::Values(
        SteerCase{"AllDirectionsFacesAndMovesRight", LumSteerMode::AllDirections, true, 1, 0, false, {kStep, 0, 0}, 90},
        SteerCase{"AllDirectionsWithoutInputKeepsItsFacing", LumSteerMode::AllDirections, true, 0, 0, false, {}, 0},
        SteerCase{"AllDirectionsFixedFacing", LumSteerMode::AllDirections, false, 0, -1, false, {0, 0, -kStep}, 0},
        SteerCase{"HorizontalTurnsThenRunsAlongTheNewFacing",
                  LumSteerMode::Horizontal,
                  true,
                  1,
                  0,
                  false,
                  {kTurnedX, 0, kTurnedZ},
                  1.5f},
        SteerCase{"HorizontalWithoutTurningSlides", LumSteerMode::Horizontal, false, 1, 0, false, {kStep, 0, kStep}, 0},
        // 30 px x 1/60 s x 3 = 1.5, clamped to a full left axis.
        SteerCase{"HorizontalPrefersAMovingTouch",
                  LumSteerMode::Horizontal,
                  true,
                  1,
                  0,
                  true,
                  {-kTurnedX, 0, kTurnedZ},
                  -1.5f},
        SteerCase{"VerticalDoesNothing", LumSteerMode::Vertical, true, 1, 1, false, {}, 0}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(ToolkitTest, JoystickSteeringReadsTheStickAndNeedsOne) {
  auto& steer = world().CreateGameObject("steered").AddComponent<LumJoystickSteerController>();
  steer.SetCurrentSpeed(6);
  // The key is already held for the first call, so standing still there is due to the missing
  // joystick, not to missing input.
  input->SetKey(lb::KeyCode::RightArrow, true);
  StepFrames(1);

  steer.Steer();  // no joystick in the scene yet
  ExpectNear(steer.transform().position(), Vec3::zero);

  world().CreateGameObject("stick").AddComponent<lb::Joystick>();
  // The new stick is found without another frame. Mode and turning are left at their defaults, and
  // the result matches the AllDirections row: a step of 0.1 to the right, facing 90 degrees.
  steer.Steer();
  ExpectNear(steer.transform().position(), {kStep, 0, 0});
  EXPECT_NEAR(Yaw(steer.transform()), 90, 1e-3f);
}

// --- drag rotation --------------------------------------------------------------------------

struct ClampCase {
  float angle;
  float from;
  float to;
  float expected;
  friend std::ostream& operator<<(std::ostream& out, const ClampCase& c) {
    return out << c.angle << " in (" << c.from << ", " << c.to << ")";
  }
};

class DragClamp : public ::testing::TestWithParam<ClampCase> {};

TEST_P(DragClamp, ClampsLikeTheDragRotation) {
  const ClampCase& c = GetParam();
  EXPECT_FLOAT_EQ(LumClampedObjectRotationWithTouchAndMouse::ClampAngle(c.angle, c.from, c.to), c.expected);
}

// The rows fit one procedure: a negative angle first gains 360; a result above 180 is raised to at
// least the lower bound + 360; any other is held between the two bounds. So -60 becomes 300 and
// then 330. For 200 in (30, 150) the first branch applies and gives 390, while 180 takes the
// second and gives 90.
INSTANTIATE_TEST_SUITE_P(Toolkit, DragClamp,
                         ::testing::Values(ClampCase{250, -30, 30, 330},  // above 180: the lower bound, + 360
                                           ClampCase{40, -30, 30, 30},    // above the upper bound
                                           ClampCase{10, -30, 30, 10},    // inside
                                           ClampCase{340, -30, 30, 340},  // inside, below zero
                                           ClampCase{-10, -30, 30, 350},  // negative: + 360 first
                                           ClampCase{-60, -30, 30, 330},  // negative past the lower bound
                                           ClampCase{20, 30, 150, 30},    // below a positive lower bound
                                           ClampCase{200, 30, 150, 390},  // the upper bound is not applied
                                           ClampCase{180, 0, 90, 90}));   // 180 itself is still clamped

TEST_F(ToolkitTest, DragTurnsTheObjectWithinItsLimits) {
  auto& drag = world().CreateGameObject("turntable").AddComponent<LumClampedObjectRotationWithTouchAndMouse>();
  // The x limits hold the tilt and the y limits hold the turn.
  drag.minX = -30;
  drag.maxX = 30;
  drag.minY = -45;
  drag.maxY = 45;
  // The press gets its own frame, so the drag is measured from (100, 100) and not from an earlier
  // pointer position.
  input->PressPointer({100, 100});
  StepFrames(1);

  input->MovePointer({160, 130});  // 60 px right, 30 px up: 5 degrees of turn, 2.5 of tilt
  StepFrames(1);
  // Pixels × sensitivity 5 × 1/60 s: 60 pixels give 5 degrees, and 30 pixels give 2.5.
  EXPECT_NEAR(drag.transform().eulerAngles().y, 5, 1e-3f);
  // Dragging upwards tilts the negative way about x, and remainder turns an angle such as 357.5
  // into -2.5.
  EXPECT_NEAR(std::remainder(drag.transform().eulerAngles().x, 360.0f), -2.5f, 1e-3f);
  ExpectNear(drag.Delta(), {60, 30, 0});

  // 600 pixels × 5 / 60 = 50, and 5 + 50 = 55 is past the limit of 45.
  input->MovePointer({760, 130});  // 50 more degrees: held at the limit
  StepFrames(1);
  EXPECT_NEAR(drag.transform().eulerAngles().y, 45, 1e-3f);

  input->ReleasePointer();
  StepFrames(1);
  // If the drag were still active, these 660 pixels to the left would turn the object by 55
  // degrees, so an unchanged 45 proves that the release ended it.
  input->MovePointer({100, 100});
  StepFrames(1);  // not held: nothing turns
  EXPECT_NEAR(drag.transform().eulerAngles().y, 45, 1e-3f);
}

// --- line between two points ----------------------------------------------------------------

struct LineFixture {
  // Creates both ends and the line object but connects neither end, so each test decides which
  // ends the setter knows.
  explicit LineFixture(lb::World& world) {
    start = &world.CreateGameObject("start").transform();
    start->set_position({1, 0, 0});
    target = &world.CreateGameObject("target").transform();
    target->set_position({0, 2, 5});
    auto& object = world.CreateGameObject("line");
    line = &object.AddComponent<lb::LineRenderer>();
    setter = &object.AddComponent<LumLineRendererSetter>();
  }
  // Plain pointers to objects that belong to the world; they must not be used after their object
  // is destroyed.
  lb::Transform* start;
  lb::Transform* target;
  lb::LineRenderer* line;
  LumLineRendererSetter* setter;
};

struct LineCase {
  const char* name;
  bool withStart;
  bool withTarget;
  // Two points when the line is drawn, none when it is hidden.
  int expectedCount;
  friend std::ostream& operator<<(std::ostream& out, const LineCase& c) { return out << c.name; }
};

class LineSetter : public ToolkitTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LineSetter, DrawsBetweenItsEndsOrHidesTheLine) {
  const LineCase& c = GetParam();
  LineFixture f(world());
  if (c.withStart) f.setter->startPoint = f.start;
  if (c.withTarget) f.setter->targetPoint = f.target;

  StepFrames(1);

  EXPECT_EQ(f.line->positionCount(), c.expectedCount);
  // True whenever the line is hidden, so it also holds in the NoStart row, where the target itself
  // is set.
  EXPECT_EQ(f.setter->IsTargetNulled(), c.expectedCount == 0);
  if (c.expectedCount == 2) {
    // The start point comes first and the target second.
    ExpectNear(f.line->GetPosition(0), {1, 0, 0});
    ExpectNear(f.line->GetPosition(1), {0, 2, 5});
  }
}

INSTANTIATE_TEST_SUITE_P(Toolkit, LineSetter,
                         ::testing::Values(LineCase{"BothEnds", true, true, 2}, LineCase{"NoTarget", true, false, 0},
                                           LineCase{"NoStart", false, true, 0}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(ToolkitTest, LineHidesWhenItsTargetGoesAndShowsAgainAfterSetTarget) {
  LineFixture f(world());
  f.setter->startPoint = f.start;
  f.setter->targetPoint = f.target;
  StepFrames(1);

  lb::Destroy(f.target->gameObject());
  // With two frames the check does not depend on whether the setter or the destruction comes first
  // within a frame.
  StepFrames(2);
  EXPECT_EQ(f.line->positionCount(), 0);

  auto& next = world().CreateGameObject("next").transform();
  next.set_position({3, 3, 3});
  f.setter->SetTarget(&next);
  // SetTarget brings both points back at once, before a frame has run; the new position is checked
  // after the next step.
  EXPECT_EQ(f.line->positionCount(), 2);
  StepFrames(1);
  ExpectNear(f.line->GetPosition(1), {3, 3, 3});
  EXPECT_FALSE(f.setter->IsTargetNulled());
}

TEST_F(ToolkitTest, LineSetterWithoutALineRendererSaysSo) {
  // Opened before the component is added, so an error is caught whether it is logged on creation
  // or in a later frame.
  lb::LogCapture log;
  world().CreateGameObject("bare").AddComponent<LumLineRendererSetter>();
  StepFrames(2);
  EXPECT_TRUE(log.Contains(lb::LogLevel::Error, "on \"bare\": no line renderer"));
}

}  // namespace

}  // namespace lb::game
