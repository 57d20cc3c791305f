/*
 * Checks how the ways between stages open and what follows from it. Walls and characters are
 * broken for real or merely announced on the message bus; a bridge counts its guards, a portal
 * watches one wall, and each announces on the same bus that it is open. From there the player's
 * tracker moves the player to the next stage, and the stage manager works out where a racer starts
 * on it. The fixture listens to the bus as well, so a test can count openings and finishes.
 * Guards, children and settings have to be in place before a pass wakes, because waking is when it
 * looks for them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "SceneText.h"
#include "core/EventManager.h"
#include "core/KelMessageBus.h"
#include "platform/PlatformComponents.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/effects/Mesh.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/rx/Disposable.h"
#include "platform/rx/MessageBroker.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "race/Bridge.h"
#include "race/ColorRegistryContainer.h"
#include "race/DestructibleCharacter.h"
#include "race/PassComponents.h"
#include "race/PlayerTracker.h"
#include "race/Portal.h"
#include "race/PortalTraveller.h"
#include "race/RaceComponents.h"
#include "race/StageComponents.h"
#include "race/StageManager.h"
#include "race_fixture.h"

namespace lb::game {

// Stand-in for the bots layer's class, which the end events name.
namespace {

using lb::testing::RaceTest;

using lb::GameObject;
using lb::Vec3;

// Falls at the first hit and has no pieces.
class TestWall : public Destructible {
 public:
  TestWall() { amountCanonballsToDestroyThisObject = 1; }

 protected:
  void Destruct(Vec3, float) override {}
  void DestructAll(Vec3, float) override {}
};
// A guard character without art.
class TestCharacter : public DestructibleCharacter {
 protected:
  // Calls Destructible's version directly, so whatever DestructibleCharacter adds at creation is
  // skipped and the character can do without its usual parts.
  void OnCreated() override { Destructible::OnCreated(); }
};
// Records each destination instead of moving, so a test can tell both whether a portal carried the
// racer and where to.
class TestTraveller : public lb::Component, public PortalTraveller {
 public:
  void Teleport(Vec3 position) override { arrivals.push_back(position); }
  std::vector<Vec3> arrivals;
};
// Counts how often control is handed back, which shows a repeated call as well as a missing one.
class TestPlayer : public PlayerInputBase {
 public:
  void DisableInteractiveController() override { ++handedBack; }
  int handedBack = 0;
};
// A pass without guards that a test opens by hand, for cases where only the consequences of
// opening matter.
class TestPass : public Pass {
 public:
  std::vector<lb::Ref<Destructible>> GetSolidDestructibles() const override { return {}; }
  void Open() {
    // The state changes before the announcement, so a handler that looks at the pass during the
    // publication already finds it open.
    SetOpen(true);
    KelMessageBus::Publish(EventManager::OnPassDestroyed(this));
  }
};

// Shared ground for the bridge, portal, tracker and stage tests: a fresh world with the needed
// types registered, plus a record of what was announced on the bus.
class PassTest : public RaceTest {
 protected:
  void SetUp() override {
    RaceTest::SetUp();
    lb::ComponentRegistry& registry = lb::ComponentRegistry::Current();
    lb::RegisterPlatformComponents(registry);
    RegisterRaceComponents(registry);
    RegisterStageComponents(registry);
    RegisterPassComponents(registry);
    // Registered by name because one test loads its walls from level text, where a component is
    // given by its type name.
    registry.Register<TestWall>("TestWall");
    world().CreateGameObject("Registries").AddComponent<ColorRegistryContainer>();
    // Subscribed after the base set-up, which provides the clean bus; an earlier subscription
    // would belong to the previous one.
    KelMessageBus::OnEvent<EventManager::OnPassDestroyed>()
        .Subscribe([this](const EventManager::OnPassDestroyed& e) { opened_.push_back(e.pass); })
        .AddTo(subscriptions_);
    KelMessageBus::OnEvent<EventManager::OnPlayerReachedEnd>()
        .Subscribe([this](const auto&) { ++playerEnds_; })
        .AddTo(subscriptions_);
  }
  // The handlers capture this fixture, so they are released before the engine goes down. The
  // records are emptied by hand because Restart keeps using the same fixture object, and openings
  // from one table case would otherwise count in the next.
  void TearDown() override {
    subscriptions_.Clear();
    opened_.clear();
    playerEnds_ = 0;
    RaceTest::TearDown();
  }
  // Gives the next table case a new world. References and pointers to objects made before the call
  // must not be used after it.
  void Restart() {
    TearDown();
    SetUp();
  }

  // The ColorType component is added only when a colour is given. Without one the object has no
  // colour at all, which is a case of its own for portals.
  static GameObject& Object(const std::string& name, Vec3 position = Vec3::zero, std::optional<ColorObj> color = {}) {
    GameObject& object = world().CreateGameObject(name);
    object.transform().set_position(position);
    if (color) object.AddComponent<ColorType>().type = *color;
    return object;
  }
  static TestWall& Wall(const std::string& name, Vec3 position) {
    return Object(name, position).AddComponent<TestWall>();
  }
  // A 2 x 2 x 2 bridge at the origin; set up before it wakes, as level data would be.
  static Bridge& MakeBridge(BoundsType bounds = BoundsType::Mesh) {
    GameObject& object = Object("Bridge");
    object.SetActive(false);
    object.AddComponent<lb::MeshFilter>().size = Vec3{2, 2, 2};
    Bridge& bridge = object.AddComponent<Bridge>();
    bridge.boundsType = bounds;
    // Waking makes the bridge measure its box and collect the guards inside, so walls meant to
    // guard it must exist before this helper is called. With no extra size or offset the box
    // reaches from -1 to 1 on each axis.
    object.SetActive(true);
    return bridge;
  }
  // Publishes the destruction without touching the object, so the bus path can be tried apart from
  // a real hit, and the same object can be announced twice.
  static void Announce(Destructible& destroyed) {
    KelMessageBus::Publish(EventManager::OnDestructibleDestroyed(&destroyed));
  }

  lb::CompositeDisposable subscriptions_;
  // One entry per announcement, in order of arrival, so a pass that opened twice would show up as
  // two entries.
  std::vector<lb::Ref<Pass>> opened_;
  int playerEnds_ = 0;
};

TEST_F(PassTest, BridgeLoadedFromLevelDataSearchesItsScaledShiftedBoxAndLocksItsSurface) {
  // The bridge comes first: guards further down the file are found all the same.
  auto loaded = lb::testing::LoadSceneText(R"({"objects": [
    {"name": "Bridge", "position": [10, 0, 0], "scale": [2, 1, 1], "components": [
      {"type": "MeshFilter", "size": [4, 1, 2]},
      {"type": "Bridge", "bridgeSize": [0, 2, 0], "bridgeOffset": [0, 1, 0], "boundsType": "Mesh"}]},
    {"name": "InsideCorner", "position": [13.9, 2.4, 0.9], "components": [{"type": "TestWall"}]},
    {"name": "PastTheEnd", "position": [14.1, 1, 0], "components": [{"type": "TestWall"}]},
    {"name": "AboveTheBox", "position": [10, 2.6, 0], "components": [{"type": "TestWall"}]}]})");
  ASSERT_TRUE(loaded) << loaded.error();
  Bridge* bridge = (*loaded)[0]->GetComponent<Bridge>();
  ASSERT_NE(bridge, nullptr);

  const std::optional<lb::Bounds> box = bridge->DetectionBox();
  ASSERT_TRUE(box);
  EXPECT_EQ(box->center, (Vec3{10, 1, 0}));
  EXPECT_EQ(box->size(), (Vec3{8, 3, 2}));
  ASSERT_EQ(bridge->destructibles.size(), 1u);
  EXPECT_EQ(bridge->destructibles[0]->gameObject().name(), "InsideCorner");
  ASSERT_TRUE(bridge->state);
  // The level text lists no State for the bridge, so this also shows that the bridge provides one
  // on its own object.
  EXPECT_EQ(bridge->state.get(), (*loaded)[0]->GetComponent<State>());
  EXPECT_EQ(bridge->state->Value(), StateEnm::Locked);
  EXPECT_FALSE(bridge->IsOpen());
}

// Runs all six orders of the three guards. The array starts sorted, which next_permutation needs
// to visit each order once, and the loop tests first and permutes afterwards so that 0, 1, 2
// itself is not missed.
TEST_F(PassTest, BridgeOpensOnItsLastGuardInAnyOrderAndOnlyOnce) {
  // 0: a wall that really breaks, 1: a wall announced on the bus, 2: a character announced as killed.
  std::array<int, 3> order{0, 1, 2};
  do {
    Restart();
    TestWall& broken = Wall("Broken", Vec3{0.5f, 0, 0});
    TestWall& announced = Wall("Announced", Vec3{-0.5f, 0, 0});
    TestCharacter& character = Object("Guard", Vec3{0, 0, 0.5f}).AddComponent<TestCharacter>();
    // At x 5 it lies outside the box, which ends at x 1. Its announcement must leave the count at
    // 0, which the checks of the first step confirm.
    TestWall& outsider = Wall("Outsider", Vec3{5, 0, 0});
    Bridge& bridge = MakeBridge();
    ASSERT_EQ(bridge.destructibles.size(), 3u);

    Announce(outsider);
    for (std::size_t step = 0; step < order.size(); ++step) {
      EXPECT_FALSE(bridge.IsOpen());
      EXPECT_EQ(bridge.state->Value(), StateEnm::Locked);
      switch (order[step]) {
        // The wall falls at one hit, and its own destruction has to reach the bridge; nothing is
        // announced by the test here.
        case 0: broken.DestructRadius(Vec3::zero, 1); break;
        case 1: Announce(announced); break;
        // Characters have an event of their own, so the bridge must listen to that one as well as
        // to the general one for destructibles.
        case 2: KelMessageBus::Publish(EventManager::OnCharacterDestroyed(&character)); break;
      }
      // A second announcement of the same guard does not stand in for another.
      if (order[step] == 2) Announce(character);
      // The count follows distinct guards, not messages: the character is announced twice in its
      // step, yet the count rises by one.
      EXPECT_EQ(bridge.destroyedCount, static_cast<int>(step + 1));
    }
    EXPECT_TRUE(bridge.IsOpen());
    EXPECT_EQ(bridge.state->Value(), StateEnm::Unlocked);
    // When the character comes last, its second announcement reaches a bridge that is already
    // open, and there must still be a single opening.
    ASSERT_EQ(opened_.size(), 1u);
    EXPECT_EQ(opened_[0].get(), &bridge);
  } while (std::next_permutation(order.begin(), order.end()));
}

TEST_F(PassTest, BridgeSolidGuardsShrinkInGuardOrderUntilNoneAreLeft) {
  TestWall& first = Wall("First", Vec3{0.5f, 0, 0});
  TestWall& second = Wall("Second", Vec3{-0.5f, 0, 0});
  Bridge& bridge = MakeBridge();
  ASSERT_EQ(bridge.GetSolidDestructibles().size(), 2u);

  first.DestructRadius(Vec3::zero, 1);
  // The list is returned by value, a snapshot of the guards standing at that moment, so it has to
  // be asked for again after each hit.
  const auto solid = bridge.GetSolidDestructibles();
  ASSERT_EQ(solid.size(), 1u);
  EXPECT_EQ(solid[0].get(), &second);
  second.DestructRadius(Vec3::zero, 1);
  EXPECT_TRUE(bridge.GetSolidDestructibles().empty());
}

// With no guards, zero fallen equals zero needed, and a plain comparison of the two would open the
// bridge. The wall at z 9 is far outside the box; its fall must not trigger that comparison
// either, and the three frames leave room for an opening that comes late.
TEST_F(PassTest, BridgeWithoutGuardsStaysClosedAndLocked) {
  TestWall& far = Wall("Far", Vec3{0, 0, 9});
  Bridge& bridge = MakeBridge();
  far.DestructRadius(Vec3::zero, 1);
  StepFrames(3);
  EXPECT_TRUE(bridge.destructibles.empty());
  EXPECT_FALSE(bridge.IsOpen());
  EXPECT_EQ(bridge.state->Value(), StateEnm::Locked);
  EXPECT_TRUE(opened_.empty());
}

TEST_F(PassTest, BridgeThatCannotBeMeasuredSaysWhyAndStaysClosed) {
  struct Case {
    BoundsType bounds;
    bool meshFilter;
    const char* message;
  };
  // The first case lacks the mesh filter it is measured by. The second has a mesh filter but asks
  // for a collider, so the bridge must not quietly fall back to the mesh. The third holds a number
  // that names no way of measuring.
  const Case cases[] = {{BoundsType::Mesh, false, "has no mesh filter"},
                        {BoundsType::Collider, true, "measured by its collider but has none"},
                        {static_cast<BoundsType>(7), true, "boundsType 7 is out of range"}};
  for (const Case& c : cases) {
    Restart();
    // Stands exactly where the bridge will be, so an empty guard list later means that no search
    // took place, not that there was nothing to find.
    Wall("Guard", Vec3::zero);
    // Must be listening before the object is switched on below, because the error is reported
    // while the bridge wakes.
    lb::LogCapture log;
    GameObject& object = Object("Bridge");
    object.SetActive(false);
    if (c.meshFilter) object.AddComponent<lb::MeshFilter>();
    Bridge& bridge = object.AddComponent<Bridge>();
    bridge.boundsType = c.bounds;
    object.SetActive(true);
    EXPECT_TRUE(log.Contains(lb::LogLevel::Error, c.message)) << c.message;
    EXPECT_TRUE(bridge.destructibles.empty());
    // The state component is there and locked even though the measuring failed, so other code can
    // still read it.
    EXPECT_EQ(bridge.state->Value(), StateEnm::Locked);
    EXPECT_FALSE(bridge.IsOpen());
  }
}

// The collider is 3 wide, so the box reaches x 1.5 and the wall at 1.4 counts as a guard. The
// object has no mesh filter, so the size can only have come from the collider.
TEST_F(PassTest, BridgeMeasuredByItsColliderUsesTheColliderWorldSize) {
  Wall("NearEdge", Vec3{1.4f, 0, 0});
  GameObject& object = Object("Bridge");
  object.SetActive(false);
  object.AddComponent<lb::BoxCollider>().set_size(Vec3{3, 1, 1});
  Bridge& bridge = object.AddComponent<Bridge>();
  bridge.boundsType = BoundsType::Collider;
  object.SetActive(true);
  const auto box = bridge.DetectionBox();
  ASSERT_TRUE(box);
  EXPECT_EQ(box->size(), (Vec3{3, 1, 1}));
  EXPECT_EQ(bridge.destructibles.size(), 1u);
}

// Adds a portal with its parts and a racer to touch it. The touch is a direct call of the trigger
// handler, so no physics step is involved.
class PortalTest : public PassTest {
 protected:
  // A portal of the given colour with its wall and a switched-off effect among its children.
  Portal& MakePortal(std::optional<ColorObj> color) {
    GameObject& object = Object("Portal", Vec3::zero, color);
    // Kept inactive until the wall, the effect and the destination are attached, because the
    // portal looks for its children when it wakes.
    object.SetActive(false);
    GameObject& wallObject = Object("Wall");
    wallObject.transform().SetParent(&object.transform());
    wall_ = &wallObject.AddComponent<TestWall>();
    GameObject& effect = Object("Effect");
    effect.transform().SetParent(&object.transform());
    effect.AddComponent<lb::ParticleSystem>();
    // Switched off, so that opening has to activate the object as well as play the particles.
    effect.SetActive(false);
    GameObject& target = Object("Arrival", Vec3{0, 0, 30});
    Portal& portal = object.AddComponent<Portal>();
    portal.teleportPoint = &target.transform();
    object.SetActive(true);
    return portal;
  }
  // The collider is what the portal's trigger handler receives; the portal has to get from it to
  // the traveller and the colour on the same object.
  static TestTraveller& Racer(std::optional<ColorObj> color) {
    GameObject& racer = Object("Racer", Vec3::zero, color);
    racer.AddComponent<lb::BoxCollider>();
    return racer.AddComponent<TestTraveller>();
  }
  static void Touch(Portal& portal, const TestTraveller& racer) {
    portal.OnTriggerEnter(*racer.gameObject().GetComponent<lb::Collider>());
  }

  // The wall of the portal made last. After a Restart it points into the old world until
  // MakePortal sets it again.
  TestWall* wall_ = nullptr;
};

TEST_F(PortalTest, OpensWhenItsWallFallsAndShowsItsEffect) {
  // Not a child of the portal, so its fall must not open it even though it stands only a metre
  // away.
  TestWall& other = Wall("Elsewhere", Vec3{1, 0, 0});
  Portal& portal = MakePortal(ColorObj::Blue);
  ASSERT_EQ(portal.wall.get(), wall_);
  ASSERT_TRUE(portal.particle);
  other.DestructRadius(Vec3::zero, 1);
  EXPECT_FALSE(portal.IsOpen());

  wall_->DestructRadius(Vec3::zero, 1);
  Announce(*wall_);  // a repeated announcement opens nothing twice
  EXPECT_TRUE(portal.IsOpen());
  EXPECT_TRUE(portal.particle->gameObject().activeSelf());
  EXPECT_TRUE(portal.particle->isPlaying());
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_EQ(opened_[0].get(), &portal);
  // A portal still names its wall after the wall has fallen, whereas a bridge drops each fallen
  // guard from its list. Callers must not take an entry here as proof that the wall stands.
  const auto solid = portal.GetSolidDestructibles();
  ASSERT_EQ(solid.size(), 1u);
  EXPECT_EQ(solid[0].get(), wall_);
}

TEST_F(PortalTest, CarriesOnlyMatchingRacersAndOnlyOnceOpen) {
  struct Case {
    std::optional<ColorObj> portal;
    std::optional<ColorObj> racer;
    bool open;
    bool carried;
  };
  // A closed portal carries nobody, even with matching colours; an open one turns away the wrong
  // colour. The last portal has no colour and takes a pink racer, so a missing colour means no
  // restriction rather than no match.
  const Case cases[] = {{ColorObj::Blue, ColorObj::Blue, false, false},
                        {ColorObj::Blue, ColorObj::Blue, true, true},
                        {ColorObj::Blue, ColorObj::Pink, true, false},
                        {std::nullopt, ColorObj::Pink, true, true}};
  for (const Case& c : cases) {
    Restart();
    Portal& portal = MakePortal(c.portal);
    TestTraveller& racer = Racer(c.racer);
    // Uses the wall that MakePortal has just built for this case; the portal opens by the normal
    // route, not by setting its state.
    if (c.open) wall_->DestructRadius(Vec3::zero, 1);
    Touch(portal, racer);
    if (c.carried) {
      ASSERT_EQ(racer.arrivals.size(), 1u);
      EXPECT_EQ(racer.arrivals[0], (Vec3{0, 0, 30}));
    } else {
      EXPECT_TRUE(racer.arrivals.empty());
    }
  }
}

// The stray wall shares the portal's position but is not its child, so being near is not enough to
// become its wall. The target list is then empty, and code that aims at a portal has to allow for
// that.
TEST_F(PortalTest, WithoutAWallHasNothingToAimAtAndNeverOpens) {
  GameObject& object = Object("Portal");
  Portal& portal = object.AddComponent<Portal>();
  Wall("Stray", Vec3::zero).DestructRadius(Vec3::zero, 1);
  EXPECT_FALSE(portal.IsOpen());
  EXPECT_TRUE(portal.GetSolidDestructibles().empty());
}

// Joins passes, stages, the player and its tracker, so a single opened pass can be followed
// through to the player's new stage.
class PlayerTrackerTest : public PassTest {
 protected:
  // Three stages, each with a blue and a pink pass; a blue player with its tracker.
  void SetUp() override {
    PassTest::SetUp();
    for (std::size_t i = 0; i < 3; ++i) {
      Stage& stage = Object("Stage" + std::to_string(i)).AddComponent<Stage>();
      stage.stageData.index = static_cast<int>(i);
      blue_[i] = &Object("BluePass", Vec3::zero, ColorObj::Blue).AddComponent<TestPass>();
      pink_[i] = &Object("PinkPass", Vec3::zero, ColorObj::Pink).AddComponent<TestPass>();
      stage.stageData.passes = {blue_[i], pink_[i]};
    }
    GameObject& player = Object("Player", Vec3::zero, ColorObj::Blue);
    player_ = &player.AddComponent<TestPlayer>();
    player.AddComponent<PlayerTracker>();
    // Made last, when the stages and the player are there for it to find.
    Object("Stages").AddComponent<StageManager>();
  }
  static StageManager& Manager() { return *StageManager::Instance(); }

  std::array<TestPass*, 3> blue_{};
  std::array<TestPass*, 3> pink_{};
  TestPlayer* player_ = nullptr;
};

// A pass moves the player only if it has the player's colour and belongs to the player's current
// stage. The pink pass of stage 0 fails the first condition, the blue pass of stage 1 the second.
TEST_F(PlayerTrackerTest, OthersPassesAndLaterStagesLeaveThePlayerWhereItIs) {
  pink_[0]->Open();
  blue_[1]->Open();
  EXPECT_EQ(Manager().PlayerStageIndex(), 0);
  EXPECT_EQ(player_->handedBack, 0);
}

TEST_F(PlayerTrackerTest, OwnPassMovesThePlayerOnAndHandsBackControlUntilTheEnd) {
  blue_[0]->Open();
  EXPECT_EQ(Manager().PlayerStageIndex(), 1);
  EXPECT_EQ(player_->handedBack, 1);
  // Stage 1 is neither first nor last, so arriving there hands back control but must not announce
  // the end.
  EXPECT_EQ(playerEnds_, 0);

  blue_[1]->Open();
  EXPECT_EQ(Manager().PlayerStageIndex(), 2);
  EXPECT_EQ(player_->handedBack, 2);
  // Stage 2 is the last of the three, and moving onto it is what counts as reaching the end.
  EXPECT_EQ(playerEnds_, 1);
}

TEST_F(PlayerTrackerTest, BridgeFallingGuardMovesThePlayerWithinTheSameHit) {
  // The blue pass of stage 0 becomes a real bridge guarded by one wall.
  TestWall& guard = Wall("Guard", Vec3{40, 0, 0});
  GameObject& object = Object("BlueBridge", Vec3{40, 0, 0}, ColorObj::Blue);
  object.AddComponent<lb::MeshFilter>();
  Bridge& bridge = object.AddComponent<Bridge>();
  // Put in place after the stage manager was made, so the move depends on the stage's pass list
  // being read when a pass opens and not copied earlier.
  Manager().stages[0]->stageData.passes = {&bridge, pink_[0]};

  // No frame is stepped after this hit: the wall's fall, the bridge's opening and the player's
  // move all have to happen inside the one call.
  guard.DestructRadius(Vec3::zero, 1);
  EXPECT_EQ(Manager().PlayerStageIndex(), 1);
  EXPECT_EQ(player_->handedBack, 1);
}

}  // namespace

// The second argument is a direction, not a point. For a 10 m bridge centred at z 20 the end is 5
// m away, and a metre back from it gives 24 or 16. A length of 1.6 leaves 0.8 to the end, where a
// metre back would land behind the centre, so half of that, 0.4, is used and the result is 20.4.
// The height is -0.25 plus half of 0.5, which is 0.
TEST_F(PassTest, BridgeArrivalIsOnItsTopAMetreBackFromTheOnwardEnd) {
  struct Case {
    const char* name;
    Vec3 size;
    Vec3 onward;
    Vec3 arrival;
  };
  // A bridge whose top is at height 0, centred at (10, -0.25, 20).
  const Case cases[] = {{"along z, onward +z", {4, 0.5f, 10}, {0, 0, 50}, {10, 0, 24}},
                        {"along z, onward -z", {4, 0.5f, 10}, {3, 0, -50}, {10, 0, 16}},
                        {"along x, onward -x", {10, 0.5f, 4}, {-50, 0, 0}, {6, 0, 20}},
                        {"shorter than two metres: halfway to its end", {1, 0.5f, 1.6f}, {0, 0, 1}, {10, 0, 20.4f}}};
  for (const Case& c : cases) {
    Restart();
    GameObject& object = Object("Bridge", Vec3{10, -0.25f, 20});
    object.SetActive(false);
    object.AddComponent<lb::BoxCollider>().set_size(c.size);
    Bridge& bridge = object.AddComponent<Bridge>();
    bridge.boundsType = BoundsType::Collider;
    object.SetActive(true);
    const Vec3 arrival = bridge.ArrivalPoint(c.onward);
    EXPECT_NEAR(Vec3::Distance(arrival, c.arrival), 0.0f, 1e-4f) << c.name;
  }
}

// Gives both racers a route in which each rule for a stage's start is met once: a bridge, a
// portal, a plain pass, and stages without a pass of the racer's colour.
class StageStartTest : public PassTest {
 protected:
  // Four stages 50 m apart along z. Blue goes from stage 0 over a bridge, from stage 1 through a
  // portal, and stage 2 has no pass of its own; Pink has a plain pass on stage 0.
  void SetUp() override {
    PassTest::SetUp();
    for (std::size_t i = 0; i < 4; ++i) {
      stages_[i] =
          &Object("Stage" + std::to_string(i), Vec3{0, 0, 50.0f * static_cast<float>(i)}).AddComponent<Stage>();
      stages_[i]->stageData.index = static_cast<int>(i);
    }
    GameObject& span = Object("BlueBridge", Vec3{-10, -0.25f, 20}, ColorObj::Blue);
    span.SetActive(false);
    span.AddComponent<lb::BoxCollider>().set_size(Vec3{4, 0.5f, 10});
    span.AddComponent<Bridge>().boundsType = BoundsType::Collider;
    span.SetActive(true);
    Pass& pinkPass = Object("PinkPass", Vec3{10, 0, 20}, ColorObj::Pink).AddComponent<TestPass>();
    stages_[0]->stageData.passes = {span.GetComponent<Bridge>(), &pinkPass};

    GameObject& gate = Object("BluePortal", Vec3{-10, 0, 88}, ColorObj::Blue);
    gate.SetActive(false);
    Portal& portal = gate.AddComponent<Portal>();
    portal.teleportPoint = &Object("BlueArrival", Vec3{-10, 0.02f, 103}).transform();
    gate.SetActive(true);
    stages_[1]->stageData.passes = {&portal};
    stages_[2]->stageData.passes = {&Object("PinkOnly", Vec3{10, 0, 140}, ColorObj::Pink).AddComponent<TestPass>()};

    Object("Player", Vec3{-10, 0.02f, 19}, ColorObj::Blue).AddComponent<TestPlayer>();
    bot_ = &Object("PinkBot", Vec3{10, 0.02f, 19}, ColorObj::Pink).AddComponent<BotInput>();
    // Comes after the racers are placed, because the manager keeps where they stand as their start
    // on stage 0.
    Object("Stages").AddComponent<StageManager>();
  }
  static StageManager& Manager() { return *StageManager::Instance(); }

  std::array<Stage*, 4> stages_{};
  BotInput* bot_ = nullptr;
};

// Blue's bridge is centred at z 20 and 10 long, so stage 1 starts at 20 + 5 - 1 = 24; the portal
// then sends Blue to its arrival at 103. Pink's plain pass has no arrival of its own, so its
// position serves. Stage 1 has no pass for Pink, so the start on stage 2 still comes from stage 0,
// until the pass at z 140 gives the one on stage 3.
TEST_F(StageStartTest, IsWhereTheRacerStoodThenWhereThePassBeforeSendsIt) {
  // After each move on; stage 3 looks back past stage 2, which has no pass for Blue.
  const Vec3 player[] = {{-10, 0.02f, 19}, {-10, 0, 24}, {-10, 0.02f, 103}, {-10, 0.02f, 103}};
  const Vec3 bot[] = {{10, 0.02f, 19}, {10, 0, 20}, {10, 0, 20}, {10, 0, 140}};
  for (int stage = 0; stage < 4; ++stage) {
    EXPECT_NEAR(Vec3::Distance(Manager().PlayerStageStart(), player[stage]), 0.0f, 1e-4f) << "stage " << stage;
    EXPECT_NEAR(Vec3::Distance(Manager().BotStageStart(*bot_), bot[stage]), 0.0f, 1e-4f) << "stage " << stage;
    Manager().PlayerMovesToNextStage();
    Manager().BotMovesToNextStage(*bot_);
  }
}

// Both racers are dropped to y -40 after the manager was made. The start must come from the kept
// position, since reading the transform now would put a fallen racer back where it fell.
TEST_F(StageStartTest, KeepsTheLevelStartWhenTheRacerHasMovedSince) {
  StageManager::Instance()->playerInput->transform().set_position(Vec3{0, -40, 0});
  bot_->transform().set_position(Vec3{0, -40, 0});
  EXPECT_EQ(Manager().PlayerStageStart(), (Vec3{-10, 0.02f, 19}));
  EXPECT_EQ(Manager().BotStageStart(*bot_), (Vec3{10, 0.02f, 19}));
}

}  // namespace lb::game
