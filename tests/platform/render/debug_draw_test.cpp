/*
 * Checks the debug shapes and labels that code can draw into the world: how long they last, what
 * they are built from and how many are accepted. Calls on Debug add to the world's DebugDraw
 * service, and the tests read its lists directly without rendering anything. Shapes age as frames
 * are stepped, so the order of drawing and StepFrames() decides what is still listed.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "engine_fixture.h"
#include "platform/debugdraw/Debug.h"
#include "platform/debugdraw/DebugDraw.h"
#include "platform/log/Log.h"

namespace {

using lb::Debug;
using lb::DebugDraw;
using lb::Rgba;
using lb::Vec3;

class DebugDrawTest : public lb::testing::EngineTest {
 protected:
  // Service() creates DebugDraw if the world has none yet, so a test about its absence has to use
  // FindService() instead.
  static DebugDraw& shapes() { return world().Service<DebugDraw>(); }
};

struct LifetimeCase {
  const char* name;
  float duration;   // unscaled seconds
  int framesAfter;  // 1/60 s frames stepped after drawing
  bool kept;
  friend std::ostream& operator<<(std::ostream& out, const LifetimeCase& c) { return out << c.name; }
};

class DebugLifetime : public DebugDrawTest, public ::testing::WithParamInterface<LifetimeCase> {};

TEST_P(DebugLifetime, ShapesAndLabelsLastTheirDurationOfUnscaledTime) {
  world().time().set_timeScale(0);  // paused games still age their debug shapes
  StepFrames(1);
  Debug::DrawLine(lb::World::Current(), Vec3::zero, Vec3::one, Rgba::red, GetParam().duration);
  Debug::DrawSphere(lb::World::Current(), Vec3::zero, 1, Rgba::green, GetParam().duration);
  Debug::DrawLabel(lb::World::Current(), Vec3::up, "state", Rgba::green, 12, {}, GetParam().duration);
  StepFrames(GetParam().framesAfter);
  // One shape of each kind was drawn, so each list holds exactly one item or none.
  const std::size_t expected = GetParam().kept ? 1 : 0;
  EXPECT_EQ(shapes().lines().size(), expected);
  EXPECT_EQ(shapes().solids().size(), expected);
  EXPECT_EQ(shapes().labels().size(), expected);
}

// At 1/60 s a frame, 0.5 s is 30 frames. The cases use 29 and 31 and stay off the boundary itself,
// where rounding of the summed time could decide either way.
INSTANTIATE_TEST_SUITE_P(Debug, DebugLifetime,
                         ::testing::Values(LifetimeCase{"OneFrameShapeWaitsForTheNextFrame", 0, 0, true},
                                           LifetimeCase{"OneFrameShapeIsGoneAfterIt", 0, 1, false},
                                           LifetimeCase{"NegativeDurationCountsAsOneFrame", -3, 1, false},
                                           LifetimeCase{"TimedShapeStaysWithinItsTime", 0.5f, 29, true},
                                           LifetimeCase{"TimedShapeIsGoneAfterItsTime", 0.5f, 31, false}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(DebugDrawTest, AfterADrawnFrameOnlyTimedShapesStay) {
  StepFrames(1);
  Debug::DrawLine(lb::World::Current(), Vec3::zero, Vec3::one, Rgba::red);
  Debug::DrawLine(lb::World::Current(), Vec3::zero, Vec3::one, Rgba::blue, 1.0f);
  Debug::DrawScreenLabel(lb::World::Current(), {10, 10}, "shown once");
  // Called directly in place of a drawn frame, with the time unchanged. The blue line has a second
  // left and stays, while the shapes without a duration have been shown and go.
  shapes().ExpireShown(world().time().unscaledTimeAsDouble());
  ASSERT_EQ(shapes().lines().size(), 1u);
  EXPECT_EQ(shapes().lines()[0].color, Rgba::blue);
  EXPECT_TRUE(shapes().labels().empty());
}

TEST_F(DebugDrawTest, WireShapesAreDrawnAsLines) {
  Debug::DrawWireBox(lb::World::Current(), Vec3::zero, {2, 4, 6}, Rgba::white);
  // A box has 12 edges, four along each axis.
  ASSERT_EQ(shapes().lines().size(), 12u);
  for (const lb::DebugLine& edge : shapes().lines()) {
    const Vec3 d = edge.to - edge.from;
    // The size is the full extent, so an edge along x is 2 long, not 4. The comparison is exact
    // and one-sided, so edges must also run from the lower corner to the higher.
    EXPECT_TRUE(d == Vec3(2, 0, 0) || d == Vec3(0, 4, 0) || d == Vec3(0, 0, 6)) << d.x << ' ' << d.y << ' ' << d.z;
  }
  shapes().Clear();
  Debug::DrawWireSphere(lb::World::Current(), {1, 2, 3}, 2, Rgba::white);
  // The sphere is three circles of kSphereSegments lines each.
  ASSERT_EQ(shapes().lines().size(), 3u * DebugDraw::kSphereSegments);
  for (const lb::DebugLine& arc : shapes().lines()) EXPECT_NEAR(Vec3::Distance(arc.from, {1, 2, 3}), 2.0f, 1e-4f);
}

TEST_F(DebugDrawTest, RayRunsAsFarAsItsDirection) {
  Debug::DrawRay(lb::World::Current(), {1, 0, 0}, {0, 3, 0}, Rgba::green);
  ASSERT_EQ(shapes().lines().size(), 1u);
  // The second vector is an offset and not an end point: (1, 0, 0) + (0, 3, 0) gives (1, 3, 0).
  EXPECT_EQ(shapes().lines()[0].to, (Vec3{1, 3, 0}));
}

// Being a component gives it an enabled state and an owner, and the handler interface is what
// CallHandlers() looks for.
struct CountingDrawer final : lb::Component, lb::DebugDrawHandler {
  void OnDrawDebug() override { ++calls; }
  int calls = 0;
};

TEST_F(DebugDrawTest, HandlersAreCalledOnlyOnActiveEnabledComponents) {
  auto& shown = world().CreateGameObject("shown").AddComponent<CountingDrawer>();
  auto& disabled = world().CreateGameObject("disabled").AddComponent<CountingDrawer>();
  disabled.set_enabled(false);
  lb::GameObject& hiddenObject = world().CreateGameObject("hidden");
  auto& hidden = hiddenObject.AddComponent<CountingDrawer>();
  // The component itself stays enabled here; it is its object that is inactive, which must silence
  // it just the same.
  hiddenObject.SetActive(false);
  shapes().CallHandlers();
  EXPECT_EQ(shown.calls, 1);
  EXPECT_EQ(disabled.calls, 0);
  EXPECT_EQ(hidden.calls, 0);
}

TEST_F(DebugDrawTest, RunawayDrawingIsCappedWithOneWarning) {
  lb::LogCapture log;
  // Goes five past the limit. The duration of 100 keeps labels from expiring, so the count shows
  // the cap alone, and the five refused ones share a single warning.
  for (std::size_t i = 0; i < DebugDraw::kMaxLabels + 5; ++i)
    Debug::DrawScreenLabel(lb::World::Current(), {0, 0}, "x", Rgba::white, 12, 100);
  EXPECT_EQ(shapes().labels().size(), DebugDraw::kMaxLabels);
  EXPECT_EQ(log.Count(lb::LogLevel::Warning, "debug labels"), 1u);
}

TEST_F(DebugDrawTest, OverlayFlagIsReadWithoutCreatingShapes) {
  EXPECT_FALSE(Debug::isOverlayVisible(lb::World::Current()));
  // Asking for the flag must not bring the service into being, so this has to come before any call
  // that creates it.
  EXPECT_EQ(world().FindService<DebugDraw>(), nullptr);
  Debug::SetOverlayVisible(lb::World::Current(), true);
  EXPECT_TRUE(Debug::isOverlayVisible(lb::World::Current()));
}

TEST_F(DebugDrawTest, DrawingEveryFrameAllocatesNothingOnceWarm) {
  // Longer than a string's internal buffer, so building a new copy for each label would show up as
  // an allocation.
  const std::string text = "BotMovementState, a name longer than a short string";
  auto frame = [&] {
    Debug::DrawWireSphere(lb::World::Current(), Vec3::zero, 1, Rgba::blue);
    Debug::DrawBox(lb::World::Current(), Vec3::zero, Vec3::one, Rgba{0, 0, 0, 0.5f});
    Debug::DrawLabel(lb::World::Current(), Vec3::up, text, Rgba::red, 12, {0, -10});
    Debug::DrawLabel(lb::World::Current(), Vec3::up, text, Rgba::green, 12, {0, -20});
    // The step is part of the measured work, so expiring the old shapes must not allocate either.
    StepFrames(1);
  };
  // The first frames may allocate while the lists grow to their working size; only later frames
  // are held to zero.
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_EQ(lb::testing::CountAllocations(frame), 0u);
}

}  // namespace
