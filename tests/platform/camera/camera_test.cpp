/*
 * Exercises the way from virtual cameras to the picture. Enabled virtual cameras compete by
 * priority, the camera system names the live one, and a brain moves its own object towards it
 * frame by frame, by a cut or a blend. Tests of the choice alone ask the system directly, while
 * tests of movement step frames, since the brain's object moves only then. A second group checks
 * the real camera's projection: world points, screen points, rays and matrices must agree for
 * different poses and screen shapes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "engine_fixture.h"
#include "platform/camera/Camera.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/CameraSystem.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/input/Screen.h"
#include "platform/math/Mathf.h"
#include "platform/scene/GameObject.h"

namespace {

using lb::Camera;
using lb::CameraBrain;
using lb::Quat;
using lb::Vec2;
using lb::Vec3;
using lb::VirtualCamera;

void ExpectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class CameraTest : public lb::testing::EngineTest {
 protected:
  // The main camera with a brain, standing at the origin.
  CameraBrain& MainCamera() {
    lb::GameObject& object = world().CreateGameObject("Main Camera");
    object.AddComponent<Camera>();
    // The brain drives the Camera on its own object, so both are added here; a blend test reads
    // the field of view back from that Camera.
    return object.AddComponent<CameraBrain>();
  }
  VirtualCamera& Virtual(const char* name, int priority, Vec3 position) {
    lb::GameObject& object = world().CreateGameObject(name);
    object.transform().set_position(position);
    auto& camera = object.AddComponent<VirtualCamera>();
    // Set once the component is in place, so with equal priorities the camera made last wins.
    camera.set_priority(priority);
    return camera;
  }
  // Needs no frame step: the answer already reflects the latest priority and enabled changes.
  static VirtualCamera* Live() { return world().Service<lb::CameraSystem>().live(); }
};

// The winner is created between the other two, so neither first nor last in order of creation
// would pass.
TEST_F(CameraTest, HighestPriorityIsLive) {
  Virtual("Follow", 10, {});
  VirtualCamera& cannon = Virtual("Cannon", 1000, {});
  Virtual("Parked", -1, {});
  EXPECT_EQ(Live(), &cannon);
}

TEST_F(CameraTest, TiesGoToTheMostRecentlyEnabledOrRaised) {
  VirtualCamera& first = Virtual("First", 10, {});
  VirtualCamera& second = Virtual("Second", 10, {});
  EXPECT_EQ(Live(), &second);  // enabled later

  first.set_enabled(false);
  first.set_enabled(true);
  EXPECT_EQ(Live(), &first);

  // Two calls are needed, because setting the value it already has does not count as a raise.
  second.set_priority(5);
  second.set_priority(10);  // raised back to the tie
  EXPECT_EQ(Live(), &second);

  first.set_priority(10);  // unchanged: not a raise
  EXPECT_EQ(Live(), &second);
}

TEST_F(CameraTest, DisabledVirtualCamerasAreNeverLive) {
  VirtualCamera& only = Virtual("Only", 10, {});
  // Switches off the whole object rather than the component, which must remove the camera just the
  // same. With no other candidate the result is null.
  only.gameObject().SetActive(false);
  EXPECT_EQ(Live(), nullptr);
}

// There is no earlier view to blend from, so one frame is enough to arrive.
TEST_F(CameraTest, FirstLiveCameraIsCutTo) {
  CameraBrain& brain = MainCamera();
  Virtual("Start", 10, {0, 5, -10});
  StepFrames(1);
  ExpectNear(brain.transform().position(), {0, 5, -10});
  EXPECT_FALSE(brain.isBlending());
}

TEST_F(CameraTest, BlendReachesTheNewCameraAfterTheBlendTime) {
  CameraBrain& brain = MainCamera();
  VirtualCamera& follow = Virtual("Follow", 10, {0, 0, 0});
  follow.fieldOfView = 60.0f;
  StepFrames(1);
  // Already wins the tie at 10 when created, but no frame runs until its pose, lens and priority
  // are set, so the brain sees only the finished camera.
  VirtualCamera& cannon = Virtual("Cannon", 10, {});
  cannon.transform().SetPositionAndRotation({10, 0, 0}, Quat::Euler(0, 90, 0));
  cannon.fieldOfView = 40.0f;
  cannon.set_priority(1000);

  StepFrames(15);  // half of 0.5 s: ease in-out is halfway at half time
  EXPECT_TRUE(brain.isBlending());
  EXPECT_EQ(brain.activeVirtualCamera(), &cannon);
  // The blend covers 10 units in 30 frames, 0.33 a frame on average, so this tolerance does not
  // let it be a frame early or late.
  ExpectNear(brain.transform().position(), {5, 0, 0}, 0.05f);

  // 31 frames in all, one more than the blend's 30.
  StepFrames(16);
  EXPECT_FALSE(brain.isBlending());
  ExpectNear(brain.transform().position(), {10, 0, 0});
  EXPECT_LT(Quat::Angle(brain.transform().rotation(), Quat::Euler(0, 90, 0)), 0.1f);
  EXPECT_FLOAT_EQ(brain.GetComponent<Camera>()->fieldOfView, 40.0f);
}

TEST_F(CameraTest, EaseInOutStartsSlowly) {
  CameraBrain& brain = MainCamera();
  Virtual("A", 10, {0, 0, 0});
  StepFrames(1);
  Virtual("B", 20, {10, 0, 0});
  StepFrames(3);  // a tenth of the blend time
  // An even blend would be at 1.0 after a tenth of the time; the second check makes sure it has
  // started at all.
  EXPECT_LT(brain.transform().position().x, 0.5f);
  EXPECT_GT(brain.transform().position().x, 0.0f);
}

TEST_F(CameraTest, CutStyleJumpsAtOnce) {
  CameraBrain& brain = MainCamera();
  brain.blendStyle = lb::CameraBlendStyle::Cut;
  Virtual("A", 10, {0, 0, 0});
  StepFrames(1);
  Virtual("B", 20, {10, 0, 0});
  StepFrames(1);
  ExpectNear(brain.transform().position(), {10, 0, 0});
}

// Both cameras exist before the first frame, so the brain cuts straight to Finish and the only
// blend is the one back to Follow.
TEST_F(CameraTest, LosingTheLiveCameraBlendsBackToTheNextHighest) {
  CameraBrain& brain = MainCamera();
  Virtual("Follow", 10, {0, 0, 0});
  VirtualCamera& finish = Virtual("Finish", 10000, {0, 10, 0});
  StepFrames(40);
  ExpectNear(brain.transform().position(), {0, 10, 0});
  finish.set_enabled(false);
  StepFrames(1);
  EXPECT_TRUE(brain.isBlending());
  // With the frame above this makes 31, just past the 30 of the blend.
  StepFrames(30);
  ExpectNear(brain.transform().position(), {0, 0, 0});
}

// The camera belongs at (2, 0, 3) + (0, 5, -5) = (2, 5, -2). From there the player lies along (0,
// -5, 5), which is (0, -1, 1) before normalising.
TEST_F(CameraTest, FollowsItsTargetAtTheOffsetAndLooksAtIt) {
  CameraBrain& brain = MainCamera();
  lb::GameObject& player = world().CreateGameObject("Player");
  VirtualCamera& chase = Virtual("Chase", 10, {});
  chase.Follow = &player.transform();
  chase.LookAt = &player.transform();
  chase.followOffset = {0, 5, -5};
  player.transform().set_position({2, 0, 3});
  StepFrames(1);
  ExpectNear(brain.transform().position(), {2, 5, -2});
  ExpectNear(brain.transform().forward(), Vec3{0, -1, 1}.normalized());

  // Follow and LookAt still refer to the player, so the camera must notice that the target is
  // gone.
  lb::Destroy(player);
  StepFrames(2);  // a lost target leaves the camera where it was
  ExpectNear(brain.transform().position(), {2, 5, -2});
}

// The named camera is added second and still wins, so the name outranks order. Once disabled it no
// longer counts, and the other takes over again.
TEST_F(CameraTest, MainIsTheCameraNamedMainCameraElseTheFirstEnabled) {
  EXPECT_EQ(Camera::main(lb::World::Current()), nullptr);
  auto& other = world().CreateGameObject("Overlay Camera").AddComponent<Camera>();
  EXPECT_EQ(Camera::main(lb::World::Current()), &other);
  auto& main = world().CreateGameObject("Main Camera").AddComponent<Camera>();
  EXPECT_EQ(Camera::main(lb::World::Current()), &main);
  main.set_enabled(false);
  EXPECT_EQ(Camera::main(lb::World::Current()), &other);
}

struct ProjectionCase {
  const char* name;
  Vec3 cameraPosition;
  Vec3 cameraEuler;
  Vec2 screen;
  Vec3 world;
};
// GoogleTest finds this by argument type and prints the case's name in failures instead of its raw
// bytes.
void PrintTo(const ProjectionCase& c, std::ostream* out) { *out << c.name; }

class ScreenProjection : public CameraTest, public ::testing::WithParamInterface<ProjectionCase> {};

// The screen point keeps its depth in z, which lets it be turned back into one world point. A ray
// is made from x and y alone, so there the depth has to be found again.
TEST_P(ScreenProjection, WorldToScreenAndBackGivesThePoint) {
  const ProjectionCase& c = GetParam();
  auto& camera = world().CreateGameObject("Main Camera").AddComponent<Camera>();
  camera.transform().SetPositionAndRotation(c.cameraPosition, Quat::Euler(c.cameraEuler));
  const Vec3 screen = camera.WorldToScreenPoint(c.world, c.screen);
  ExpectNear(camera.ScreenToWorldPoint(screen, c.screen), c.world);
  const lb::Ray ray = camera.ScreenPointToRay(screen.xy(), c.screen);
  // The distance along the ray to the place nearest the point, given a direction of unit length.
  // Arriving at the point itself shows that the ray passes through it.
  const float along = Vec3::Dot(c.world - ray.origin, ray.direction);
  ExpectNear(ray.GetPoint(along), c.world);
}

// GoogleTest builds test names from these, so they must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Points, ScreenProjection,
    ::testing::Values(ProjectionCase{"ahead", {0, 0, 0}, {0, 0, 0}, {720, 1280}, {0, 0, 10}},
                      ProjectionCase{"off_centre", {0, 0, 0}, {0, 0, 0}, {720, 1280}, {2, -3, 10}},
                      ProjectionCase{"tilted_camera", {0, 9.1f, -7.5f}, {60, 0, 0}, {720, 1280}, {1, 0, 2}},
                      ProjectionCase{"turned_camera", {5, 2, 5}, {10, 135, 0}, {1920, 1080}, {0, 0, 0}},
                      ProjectionCase{"edge_of_view", {0, 0, 0}, {0, 0, 0}, {1280, 720}, {-8, 4, 9}}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(CameraTest, ScreenPointsAreInPixelsFromTheBottomLeft) {
  // The calls below pass no screen size and use this one instead.
  lb::Screen::SetSize(800, 600);
  auto& camera = world().CreateGameObject("Main Camera").AddComponent<Camera>();
  // Half of 90 degrees has a tangent of 1, so at depth 5 the top edge is 5 units up. The centre is
  // (400, 300), and z carries the depth.
  camera.fieldOfView = 90.0f;
  ExpectNear(camera.WorldToScreenPoint({0, 0, 5}), {400, 300, 5});
  ExpectNear(camera.WorldToScreenPoint({0, 5, 5}), {400, 600, 5});  // top edge at 45 degrees up
  EXPECT_LT(camera.WorldToScreenPoint({0, 0, -5}).z, 0.0f);         // behind the camera
}

// The views are framed on a portrait phone: wider screens keep its vertical view, narrower ones
// its horizontal view, so what the design shows stays on every screen.
struct ScreenShapeCase {
  const char* name;
  Vec2 screen;
  bool keepsVerticalView;
};
void PrintTo(const ScreenShapeCase& c, std::ostream* out) { *out << c.name; }

class ScreenShapeView : public CameraTest, public ::testing::WithParamInterface<ScreenShapeCase> {};

// Takes one point on the top edge and one on the right edge of the design's view, then checks
// which of them still touches the edge of the actual screen.
TEST_P(ScreenShapeView, KeepsTheDesignsViewAlongTheNarrowSide) {
  const ScreenShapeCase& c = GetParam();
  auto& camera = world().CreateGameObject("Main Camera").AddComponent<Camera>();
  const float tanHalf = std::tan(camera.fieldOfView * 0.5f * lb::Mathf::Deg2Rad);
  // On the design's top edge and on its right edge, 10 units ahead.
  const Vec3 top = camera.WorldToScreenPoint({0, 10 * tanHalf, 10}, c.screen);
  const Vec3 right = camera.WorldToScreenPoint({10 * tanHalf * Camera::kDesignAspect, 0, 10}, c.screen);
  if (c.keepsVerticalView) {
    EXPECT_NEAR(top.y, c.screen.y, 0.5f);
    // Not strictly less: on a screen of the design's own shape the point lies on the edge.
    EXPECT_LE(right.x, c.screen.x + 0.5f);
  } else {
    EXPECT_NEAR(right.x, c.screen.x, 0.5f);
    // A narrower screen shows more above and below, so the design's top edge falls inside the
    // picture.
    EXPECT_LT(top.y, c.screen.y);
  }
  const float aspect = c.screen.x / c.screen.y;
  // A point off both axes, so a wrong scale in either direction shows. Normalised coordinates run
  // from -1 to 1, and * 0.5 + 0.5 maps them to a fraction of the screen.
  const Vec3 ndc = (camera.projectionMatrix(aspect) * camera.worldToCameraMatrix()).MultiplyPoint({3, 2, 10});
  const Vec3 pixel = camera.WorldToScreenPoint({3, 2, 10}, c.screen);
  EXPECT_NEAR((ndc.x * 0.5f + 0.5f) * c.screen.x, pixel.x, 1e-2f) << "the drawn picture and screen points agree";
  EXPECT_NEAR((ndc.y * 0.5f + 0.5f) * c.screen.y, pixel.y, 1e-2f);
  // To keep the width, the tangent of the half angle grows by design aspect / aspect: on a screen
  // half as wide as the design for its height, it doubles.
  EXPECT_NEAR(camera.verticalFieldOfView(aspect),
              c.keepsVerticalView ? camera.fieldOfView
                                  : 2 * std::atan(tanHalf * Camera::kDesignAspect / aspect) * lb::Mathf::Rad2Deg,
              1e-3f);
}

// The aspects are 0.5625, 1.78, 1, 0.45 and 0.21. The flag changes between 0.5625 and 0.45, so a
// new kDesignAspect outside that gap needs new flags.
INSTANTIATE_TEST_SUITE_P(Shapes, ScreenShapeView,
                         ::testing::Values(ScreenShapeCase{"phone", {720, 1280}, true},
                                           ScreenShapeCase{"landscape", {1280, 720}, true},
                                           ScreenShapeCase{"square", {1000, 1000}, true},
                                           ScreenShapeCase{"tall_phone", {720, 1600}, false},
                                           ScreenShapeCase{"very_tall", {300, 1400}, false}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(CameraTest, ProjectionMatrixAgreesWithScreenPoints) {
  auto& camera = world().CreateGameObject("Main Camera").AddComponent<Camera>();
  camera.transform().SetPositionAndRotation({1, 2, 3}, Quat::Euler(20, 30, 0));
  const Vec2 screen{1000, 500};
  const Vec3 world{4, 1, 12};
  // The 2.0 must match the screen, 1000 / 500, or x would disagree with the pixel.
  const Vec3 ndc = (camera.projectionMatrix(2.0f) * camera.worldToCameraMatrix()).MultiplyPoint(world);
  const Vec3 pixel = camera.WorldToScreenPoint(world, screen);
  EXPECT_NEAR((ndc.x * 0.5f + 0.5f) * screen.x, pixel.x, 1e-2f);
  EXPECT_NEAR((ndc.y * 0.5f + 0.5f) * screen.y, pixel.y, 1e-2f);
  // Strictly between -1 and 1 means between the near and far planes.
  EXPECT_GT(ndc.z, -1.0f);
  EXPECT_LT(ndc.z, 1.0f);
}

TEST_F(CameraTest, SteadyCameraFramesAllocateNothing) {
  MainCamera();
  lb::GameObject& player = world().CreateGameObject("Player");
  VirtualCamera& chase = Virtual("Chase", 10, {});
  chase.Follow = &player.transform();
  chase.LookAt = &player.transform();
  chase.lookAtDamping = 0.2f;
  VirtualCamera& cannon = Virtual("Cannon", -1, {5, 5, 5});
  StepFrames(2);
  auto frames = [&] {
    for (int i = 0; i < 120; ++i) {
      player.transform().Translate({0, 0, 0.1f});
      // A default blend lasts 30 frames, so the one to Cannon runs from 20 to about 50 and the one
      // back from 80 to about 110. Both finish within the 120 frames.
      if (i == 20) cannon.set_priority(1000);
      if (i == 80) cannon.set_priority(-1);
      world().Step(1.0 / 60.0);
    }
  };
  // The first run may allocate while storage grows to its working size; the counted run repeats
  // the same work.
  frames();
  EXPECT_NO_ALLOCATIONS(frames());
}

}  // namespace
