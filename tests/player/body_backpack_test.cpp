/*
 * Tests the backpack in which a racer carries the bombs it collects. A woken racer builds a pool
 * of copies for its colour; a matching ball in reach is switched off and a pooled copy flies to
 * the anchor on the racer's back, where copies stack in pairs. Spending a bomb shrinks the top
 * copy and switches it off for reuse. The bomb count changes as soon as a ball is picked up or
 * spent, ahead of the animation, so tests check the count first and step frames before they look
 * at the objects. Debug drawing, level data and memory allocation are covered too.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "DebugShapes.h"
#include "SceneText.h"
#include "body_fixture.h"
#include "platform/log/Log.h"
#include "platform/scene/Scene.h"
#include "player/BodyBackpack.h"
#include "player/BodyController.h"
#include "race/CollectableBomb.h"
#include "race/ColorRegistryContainer.h"

namespace lb::game {

namespace {

using lb::testing::BodyTest;

using lb::GameObject;
using lb::Quat;
using lb::Vec3;

constexpr float kAnchorX = 0.25f;
constexpr float kSpacing = 0.03f;  // the default

class BodyBackpackTest : public BodyTest {
 protected:
  // A racer with nothing but its colour and backpack, the anchor off its centre.
  static GameObject& Racer(std::optional<ColorObj> colour, Vec3 position = Vec3::zero) {
    GameObject& racer = world().CreateDormantGameObject("Racer");
    racer.transform().set_position(position);
    GameObject& anchor = world().CreateGameObject("Anchor");  // waits with its parent
    anchor.transform().SetParent(&racer.transform(), false);
    anchor.transform().set_localPosition({kAnchorX, 1, -0.5f});
    if (colour) racer.AddComponent<ColorType>().type = *colour;
    auto& backpack = racer.AddComponent<BodyBackpack>();
    backpack.backpackParent = &anchor.transform();
    backpack.interactionLayer.value = lb::LayerMask::GetMask({"Collectable"});
    world().Awaken(racer);
    return racer;
  }

  static BodyBackpack& Backpack(GameObject& racer) { return *racer.GetComponent<BodyBackpack>(); }
  static lb::Transform& Anchor(GameObject& racer) { return *racer.transform().Find("Anchor"); }

  // Pools are found as root objects of the active scene by name; null means that no such pool was
  // built.
  static GameObject* RootNamed(const std::string& name) {
    std::vector<GameObject*> roots;
    world().activeScene().GetRootGameObjects(roots);
    for (GameObject* root : roots)
      if (root->name() == name) return root;
    return nullptr;
  }
  // Counts the children's own active flags, so an inactive parent does not hide them from the
  // count.
  static int ActiveChildren(const lb::Transform& parent) {
    int active = 0;
    for (const lb::Transform* child : parent.children()) active += child->gameObject().activeSelf() ? 1 : 0;
    return active;
  }
  // Both conditions matter: a collected ball is switched off and also moved off the Collectable
  // layer.
  static bool OnGround(const GameObject& ball) {
    return ball.activeSelf() && ball.layer() == lb::LayerMask::NameToLayer("Collectable");
  }
  // Expected local position of ball n below the anchor. Even balls go to the right and odd ones to
  // the left, and n - n % 2 gives both balls of a pair the same height. Without an offset, ball 0
  // is at (0.28, 0, 0), ball 1 at (0.22, 0, 0) and ball 2 at (0.28, 0.06, 0). The anchor's own x
  // is part of the sum, and the offset's y is left out.
  static Vec3 Slot(int n, Vec3 offset = Vec3::zero) {
    return {kAnchorX + offset.x + (n % 2 == 0 ? kSpacing : -kSpacing), kSpacing * static_cast<float>(n - n % 2),
            offset.z};
  }
};

TEST_F(BodyBackpackTest, CarriedOrientationPointsTheModelsForwardUp) {
  // A half turn about the axis midway between up and forward, which swaps those two directions;
  // the checks below confirm both.
  EXPECT_EQ(BodyBackpack::kCarriedRotation, (Quat{0.0f, 0.7071068f, 0.7071068f, 0.0f}));
  const Quat r = BodyBackpack::kCarriedRotation;
  const Vec3 forward = r * Vec3::forward;
  const Vec3 up = r * Vec3::up;
  EXPECT_EQ(forward, Vec3::up);
  EXPECT_EQ(up, Vec3::forward);
}

struct PoolCase {
  ColorObj colour;
  const char* poolName;
};

TEST_F(BodyBackpackTest, BuildsFiftyIdleCopiesOfItsColoursTemplate) {
  const PoolCase cases[] = {{ColorObj::Blue, "BlueBackpackBomb Pool"},
                            {ColorObj::Green, "GreenBackpackBomb Pool"},
                            {ColorObj::Pink, "PinkBackpackBomb Pool"},
                            {ColorObj::Purple, "PurpleBackpackBomb Pool"},
                            {ColorObj::None, "NoneBackpackBomb Pool"}};
  // Each colour gets a fresh level, and the log capture starts after that, so it sees just what
  // this racer's start-up reports.
  for (const PoolCase& c : cases) {
    SCOPED_TRACE(c.poolName);
    StartLevel();
    lb::LogCapture log;
    Racer(c.colour);
    const GameObject* pool = RootNamed(c.poolName);
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->transform().childCount(), std::size_t{50});
    // The copies must wait switched off, otherwise fifty bombs would show in the scene before one
    // is collected.
    EXPECT_EQ(ActiveChildren(pool->transform()), 0);
    EXPECT_EQ(log.Count(lb::LogLevel::Error, ""), std::size_t{0});
  }
}

TEST_F(BodyBackpackTest, CollectsAnOwnColourBallAndFliesACopyOntoTheMovingBack) {
  GameObject& racer = Racer(ColorObj::Blue);
  GameObject& ball = Ball({1.5f, 0.5f, 0}, ColorObj::Blue);
  const lb::Transform& pool = RootNamed("BlueBackpackBomb Pool")->transform();

  StepFrames(1);
  // One frame is enough for the pick-up: the ground ball is off and on layer 0, one pooled copy is
  // active, and the anchor has no child until the flight ends.
  EXPECT_EQ(Backpack(racer).BombCount(), 1);  // counted while still flying
  EXPECT_FALSE(Backpack(racer).IsEmpty());
  EXPECT_FALSE(ball.activeSelf());
  EXPECT_EQ(ball.layer(), 0);
  EXPECT_EQ(ActiveChildren(pool), 1);
  EXPECT_EQ(Anchor(racer).childCount(), std::size_t{0});

  racer.transform().set_position({0, 0, 1});  // the ball follows the racer
  StepFrames(130);
  // On landing the copy has moved from the pool to the anchor and sits in slot 0, although the
  // racer moved during the flight. The count is still 1, so landing does not count the ball a
  // second time.
  ASSERT_EQ(Anchor(racer).childCount(), std::size_t{1});
  const lb::Transform& carried = *Anchor(racer).GetChild(0);
  EXPECT_TRUE(carried.gameObject().activeInHierarchy());
  EXPECT_EQ(carried.gameObject().name(), "BlueBackpackBomb");
  EXPECT_EQ(carried.localPosition(), Slot(0));
  EXPECT_EQ(carried.rotation(), BodyBackpack::kCarriedRotation);
  EXPECT_EQ(Backpack(racer).BombCount(), 1);
}

struct MatchCase {
  const char* name;
  std::optional<ColorObj> racer;
  std::optional<ColorObj> ball;
  bool collected;
};

// None behaves as a colour of its own that matches None, while an object with no ColorType at all
// is taken even by a pink racer.
TEST_F(BodyBackpackTest, PicksUpOnlyWhatMatchesItsColour) {
  const MatchCase cases[] = {
      {"own colour", ColorObj::Blue, ColorObj::Blue, true},
      {"other colour", ColorObj::Blue, ColorObj::Green, false},
      {"colour None for a blue racer", ColorObj::Blue, ColorObj::None, false},
      {"None for None", ColorObj::None, ColorObj::None, true},
      {"uncoloured thing on the layer", ColorObj::Pink, std::nullopt, true},
  };
  for (const MatchCase& c : cases) {
    SCOPED_TRACE(c.name);
    StartLevel();
    GameObject& racer = Racer(c.racer);
    GameObject& ball = Ball({1, 0.5f, 0}, c.ball);
    StepFrames(3);
    EXPECT_EQ(Backpack(racer).BombCount(), c.collected ? 1 : 0);
    EXPECT_EQ(OnGround(ball), !c.collected);
  }
}

TEST_F(BodyBackpackTest, ForeignBallNearestBlocksTheOwnColourOne) {
  GameObject& racer = Racer(ColorObj::Blue);
  GameObject& foreign = Ball({0.8f, 0.5f, 0}, ColorObj::Green);
  GameObject& own = Ball({-1.6f, 0.5f, 0}, ColorObj::Blue);

  StepFrames(5);
  EXPECT_EQ(Backpack(racer).BombCount(), 0);
  EXPECT_TRUE(OnGround(foreign));
  EXPECT_TRUE(OnGround(own));

  foreign.SetActive(false);  // taken by someone else
  StepFrames(1);
  EXPECT_EQ(Backpack(racer).BombCount(), 1);
  EXPECT_FALSE(own.activeSelf());
}

TEST_F(BodyBackpackTest, CollectsOneBallPerFrameNearestFirst) {
  GameObject& racer = Racer(ColorObj::Blue);
  // The distances to the racer are about 1.57, 0.93 and 0.71, so the balls are created farthest
  // first and creation order cannot pass for nearest first.
  std::vector<GameObject*> row = {&Ball({0.5f, 0.5f, 1.4f}, ColorObj::Blue), &Ball({0.5f, 0.5f, -0.6f}, ColorObj::Blue),
                                  &Ball({0.5f, 0.5f, 0}, ColorObj::Blue)};
  const std::vector<std::size_t> nearestFirst = {2, 1, 0};
  for (std::size_t frame = 0; frame < 3; ++frame) {
    StepFrames(1);
    EXPECT_EQ(Backpack(racer).BombCount(), static_cast<int>(frame) + 1);
    EXPECT_FALSE(row[nearestFirst[frame]]->activeSelf()) << "frame " << frame;
  }
  // A fourth frame with nothing left to collect must leave the count alone.
  StepFrames(1);
  EXPECT_EQ(Backpack(racer).BombCount(), 3);
}

TEST_F(BodyBackpackTest, BallsBeyondThePickupSphereStayOnTheGround) {
  GameObject& racer = Racer(ColorObj::Blue);
  GameObject& ball = Ball({3, 0, 0}, ColorObj::Blue);  // its surface is 2.5 away
  StepFrames(3);
  EXPECT_TRUE(OnGround(ball));

  // The distance is read again by later scans, so a change on a running racer takes effect in the
  // next frame; 3 now reaches the surface at 2.5.
  Backpack(racer).pickupDistance = 3.0f;
  StepFrames(1);
  EXPECT_FALSE(ball.activeSelf());
}

TEST_F(BodyBackpackTest, StacksInPairsLayerByLayer) {
  GameObject& racer = Racer(ColorObj::Blue);
  const Vec3 offset{0.1f, 5, -0.2f};  // its height plays no part
  Backpack(racer).backpackPosition = offset;
  // AddBomb puts a ball straight onto the anchor with no flight, which is why the children can be
  // checked without stepping a frame.
  for (int i = 0; i < 5; ++i) Backpack(racer).AddBomb();

  EXPECT_EQ(Backpack(racer).BombCount(), 5);
  ASSERT_EQ(Anchor(racer).childCount(), std::size_t{5});
  for (int n = 0; n < 5; ++n) {
    const lb::Transform& ball = *Anchor(racer).GetChild(static_cast<std::size_t>(n));
    // The offset shifts x and z but not the height: ball 2 is expected at x 0.25 + 0.1 + 0.03 =
    // 0.38, y 0.06 and z -0.2.
    EXPECT_EQ(ball.localPosition(), Slot(n, offset)) << "ball " << n;
    EXPECT_EQ(ball.rotation(), BodyBackpack::kCarriedRotation) << "ball " << n;
    EXPECT_EQ(ball.localScale(), Vec3::zero) << "pops in from nothing";
  }
  StepFrames(15);
  EXPECT_EQ(Anchor(racer).GetChild(0)->localScale(), Vec3::one);
}

TEST_F(BodyBackpackTest, RemoveBombSpendsTheTopBallWhichShrinksBackIntoThePool) {
  GameObject& racer = Racer(ColorObj::Blue);
  for (int i = 0; i < 3; ++i) Backpack(racer).AddBomb();
  StepFrames(15);
  // The last child is the top of the stack. The reference stays usable after the removal because
  // the copy is switched off, not destroyed.
  const lb::Transform& top = *Anchor(racer).GetChild(2);

  Backpack(racer).RemoveBomb();
  EXPECT_EQ(Backpack(racer).BombCount(), 2);  // at once, before it has shrunk
  StepFrames(6);
  EXPECT_TRUE(top.gameObject().activeSelf());
  // Six frames in, the copy is still visible but already shrinking. After sixteen it is off with
  // its scale back at one, ready for its next use.
  EXPECT_NE(top.localScale(), Vec3::one);
  StepFrames(10);
  EXPECT_FALSE(top.gameObject().activeSelf());
  EXPECT_EQ(top.localScale(), Vec3::one);
  EXPECT_EQ(top.parent(), &Anchor(racer));  // stays there until used again
  EXPECT_EQ(ActiveChildren(Anchor(racer)), 2);

  Backpack(racer).RemoveBomb();
  Backpack(racer).RemoveBomb();
  EXPECT_TRUE(Backpack(racer).IsEmpty());
  // Two balls were left and both are spent by now, so this extra call must leave the count at 0
  // and not take it below.
  Backpack(racer).RemoveBomb();
  EXPECT_EQ(Backpack(racer).BombCount(), 0);
  StepFrames(20);
  EXPECT_EQ(ActiveChildren(Anchor(racer)), 0);
}

TEST_F(BodyBackpackTest, BallSpentInFlightStillLandsOnTheAnchor) {
  GameObject& racer = Racer(ColorObj::Blue);
  Ball({1.5f, 0.5f, 0}, ColorObj::Blue);
  StepFrames(1);
  // The ball is spent one frame into its flight. The count drops at once, but the copy still flies
  // to slot 0 and is switched off there, so it ends up under the anchor like one spent from the
  // stack.
  Backpack(racer).RemoveBomb();
  EXPECT_TRUE(Backpack(racer).IsEmpty());

  StepFrames(130);
  ASSERT_EQ(Anchor(racer).childCount(), std::size_t{1});
  EXPECT_EQ(Anchor(racer).GetChild(0)->localPosition(), Slot(0));
  EXPECT_FALSE(Anchor(racer).GetChild(0)->gameObject().activeSelf());  // back in the pool
}

struct BrokenCase {
  const char* name;
  std::optional<ColorObj> colour;
  const char* error;
};

TEST_F(BodyBackpackTest, RacerWithoutUsableColourIsReportedAndCollectsNothing) {
  const BrokenCase cases[] = {
      {"no colour", std::nullopt, "no ColorType"},
      {"colour without a template", static_cast<ColorObj>(9), "cannot load \"Prefabs/BackpackBombs/\""},
  };
  for (const BrokenCase& c : cases) {
    SCOPED_TRACE(c.name);
    StartLevel();
    lb::LogCapture log;
    GameObject& racer = Racer(c.colour);
    // A ball without a colour would be collected by a working racer, so its staying on the ground
    // shows that the backpack itself is idle.
    GameObject& ball = Ball({1, 0.5f, 0}, std::nullopt);
    StepFrames(3);
    EXPECT_TRUE(log.Contains(lb::LogLevel::Error, c.error));
    EXPECT_TRUE(OnGround(ball));
    // Both calls have to be harmless when there is no pool to take a copy from, and the count must
    // stay at 0.
    Backpack(racer).AddBomb();
    Backpack(racer).RemoveBomb();
    EXPECT_TRUE(Backpack(racer).IsEmpty());
  }
}

TEST_F(BodyBackpackTest, DebugViewDrawsTheStackStartAndThePickupSphereInBlue) {
  GameObject& racer = Racer(ColorObj::Blue, {3, 0, 4});
  Backpack(racer).backpackPosition = {0.5f, 9, -0.25f};
  Backpack(racer).pickupDistance = 1.5f;

  const lb::testing::DrawnShapes drawn = lb::testing::DrawDebugFrame();
  const std::vector<lb::DebugSolid> box = drawn.SolidsOf(lb::Rgba::blue);
  ASSERT_EQ(box.size(), 1u);
  EXPECT_EQ(box[0].shape, lb::DebugSolid::Shape::Box);
  // The anchor stands at (3.25, 1, 3.5); all of the offset counts here.
  EXPECT_EQ(box[0].center, (Vec3{3.75f, 10, 3.25f}));
  EXPECT_EQ(box[0].size, (Vec3{0.3f, 0.01f, 0.1f}));
  // The pickup sphere is drawn in lines around the racer itself, not the anchor; a radius of 1.5
  // makes its bounds 3 wide on each axis.
  const lb::Bounds sphere = lb::testing::LineBounds(drawn.LinesOf(lb::Rgba::blue));
  EXPECT_EQ(sphere.center, (Vec3{3, 0, 4}));
  EXPECT_EQ(sphere.size(), (Vec3{3, 3, 3}));
}

TEST_F(BodyBackpackTest, LevelDataSetsTheBackpackAndTheBody) {
  auto loaded = lb::testing::LoadSceneText(R"({"objects": [{"name": "Bot",
    "components": [{"type": "ColorType", "color": "Green"},
                   {"type": "BodyBackpack", "backpackParent": {"ref": "Bot/Back"}, "backpackPosition": [1, 2, 3],
                    "spacing": 0.2, "pickupDistance": 1.5, "interactionLayer": ["Collectable", "Bomb"]},
                   {"type": "BodyController", "speed": 4}],
    "children": [{"name": "Back"}]}]})");
  ASSERT_TRUE(loaded) << loaded.error();
  GameObject& bot = *(*loaded)[0];
  const BodyBackpack& backpack = Backpack(bot);
  // The reference is a path from the root object, and it must resolve to the child's transform
  // even though that child comes later in the text.
  EXPECT_EQ(backpack.backpackParent.get(), bot.transform().Find("Back"));
  EXPECT_EQ(backpack.backpackPosition, (Vec3{1, 2, 3}));
  EXPECT_FLOAT_EQ(backpack.spacing, 0.2f);
  EXPECT_FLOAT_EQ(backpack.pickupDistance, 1.5f);
  EXPECT_EQ(backpack.interactionLayer.value, lb::LayerMask::GetMask({"Collectable", "Bomb"}));
  const BodyController& body = *bot.GetComponent<BodyController>();
  EXPECT_FLOAT_EQ(body.speed, 4.0f);
  // The level data gives no rotationSpeed, so the default has to survive loading.
  EXPECT_FLOAT_EQ(body.rotationSpeed, 15.0f);

  GameObject& unset = world().CreateDormantGameObject("Unset");  // never woken: nothing runs
  const BodyBackpack& defaults = unset.AddComponent<BodyBackpack>();
  EXPECT_FLOAT_EQ(defaults.spacing, 0.03f);
  EXPECT_FLOAT_EQ(defaults.pickupDistance, 2.0f);
  EXPECT_EQ(defaults.backpackPosition, Vec3::zero);
  EXPECT_FLOAT_EQ(unset.AddComponent<BodyController>().speed, 3.0f);
}

TEST_F(BodyBackpackTest, ScanAndFlightAllocateNothingOnceWarm) {
  GameObject& racer = Racer(ColorObj::Blue);
  Ball({-1, 0.5f, 0}, ColorObj::Green);
  // These frames let the scan do its first-time allocations before counting starts.
  StepFrames(5);
  EXPECT_NO_ALLOCATIONS(StepFrames(10));  // a foreign ball in reach

  Ball({1, 0.5f, 0}, ColorObj::Blue);
  // From x 3 the blue ball at 1 is about 2 away from centre to centre, which puts its surface in
  // reach, while the green one at -1 is 4 away. The pick-up frame itself stays outside the
  // measurement here.
  racer.transform().set_position({3, 0, 0});  // only the blue one in reach
  StepFrames(1);
  ASSERT_EQ(Backpack(racer).BombCount(), 1);
  EXPECT_NO_ALLOCATIONS(StepFrames(15));  // flying in, nothing else in reach
}

// Once the first ball has flown in and shrunk away, the next pick-up, its flight, the shot that
// spends it and the shrink back into the pool allocate nothing.
TEST_F(BodyBackpackTest, PickingUpAndSpendingAllocateNothingOnceWarm) {
  GameObject& racer = Racer(ColorObj::Blue);
  BodyBackpack& backpack = Backpack(racer);
  GameObject& first = Ball({0.5f, 0.5f, 0}, ColorObj::Blue);
  StepFrames(1);
  ASSERT_FALSE(first.activeSelf());
  // The first ball runs through flight, spending and shrinking once, so whatever these steps
  // allocate on first use is already there when the second ball is measured.
  StepFrames(120);
  backpack.RemoveBomb();
  StepFrames(30);
  ASSERT_EQ(backpack.BombCount(), 0);

  // Placed at x 20.5, out of reach of the racer at the origin, so that the pick-up happens in the
  // measured frame and not before.
  GameObject& second = Ball({20.5f, 0.5f, 0}, ColorObj::Blue);
  (void)ColorRegistryContainer::Instance()->Get(second);  // the registry's first look is not the backpack's
  StepFrames(1);
  racer.transform().set_position({20, 0, 0});
  EXPECT_NO_ALLOCATIONS(StepFrames(1));  // the pick-up
  ASSERT_EQ(backpack.BombCount(), 1);
  EXPECT_NO_ALLOCATIONS(StepFrames(120));  // its flight
  // The call and the frames in which the ball shrinks are measured together, so neither the
  // removal nor the return to the pool may allocate.
  EXPECT_NO_ALLOCATIONS(backpack.RemoveBomb(); StepFrames(30));
  EXPECT_EQ(backpack.BombCount(), 0);
}

}  // namespace

}  // namespace lb::game
