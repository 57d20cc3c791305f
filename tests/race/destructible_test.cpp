/*
 * Checks how destructible walls, castles and guards take hits: which pieces a hit breaks off, how
 * those fly and shrink, what is announced on the message bus, and when the object falls. Most
 * cases build a wall in code, call DestructRadius directly without a bomb, then read the pieces at
 * once or after stepping the world. The fixture listens on the bus and logs event names in arrival
 * order, so order can be asserted as well as count. Guard cases load the game's templates instead,
 * and the last case spawns the templates to check their components.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "SceneText.h"
#include "core/EventManager.h"
#include "core/KelMessageBus.h"
#include "destruction_fixture.h"
#include "platform/animation/Animator.h"
#include "platform/effects/Material.h"
#include "platform/effects/Renderer.h"
#include "platform/physics/Physics.h"
#include "platform/random/Random.h"
#include "race/Bomb.h"
#include "race/CollectableBomb.h"
#include "race/ColorType.h"
#include "race/DestructibleCharacter.h"
#include "race/DestructibleWall.h"
#include "race/DestructibleWallBrick.h"

namespace lb::game {

namespace {

using lb::testing::DestructionTest;

using lb::GameObject;
using lb::Vec3;

// The default hit, one unit in front of a wall built at the origin. With kRadius it ends short of
// the pieces' own positions at z = 0, so tests using the pair are about which pieces break off,
// not how they are pushed.
constexpr Vec3 kBlast{0.0f, 1.0f, -1.0f};
constexpr float kRadius = 0.5f;

// Adds bus listeners and wall builders to the destruction fixture. Tests that call Restart()
// between cases count destroyed_ from zero, so they depend on it being emptied and the listeners
// being live again for each case.
class DestructibleTest : public DestructionTest {
 protected:
  void SetUp() override {
    DestructionTest::SetUp();
    events_.clear();
    KelMessageBus::OnEvent<EventManager::OnDestructibleDestroyed>()
        .Subscribe([this](const EventManager::OnDestructibleDestroyed& e) {
          events_.push_back("OnDestructibleDestroyed");
          // Keeps the object beside the name in events_, so a test can check both that one fall
          // was announced and whose it was.
          destroyed_.push_back(e.Obj);
        })
        .AddTo(subscriptions_);
    KelMessageBus::OnEvent<EventManager::OnLevelEndEvent>()
        .Subscribe([this](const EventManager::OnLevelEndEvent&) { events_.push_back("OnLevelEndEvent"); })
        .AddTo(subscriptions_);
  }
  void TearDown() override {
    // The handlers capture this fixture, so they are disposed of before the rest is torn down;
    // nothing announced during teardown can then reach the lists.
    subscriptions_.Clear();
    destroyed_.clear();
    DestructionTest::TearDown();
  }

  // A wall whose i-th piece (child) stands at heights[i]; pieces get colliders when asked.
  template <class Wall = DestructibleWall>
  static Wall& Build(const std::vector<float>& heights, int hits, bool pieceColliders = false) {
    // Stays dormant until the collider, the pieces and the hit count are in place, because Awaken
    // is what lets the wall set itself up from them. Setting the count after Awaken would be too
    // late for anything derived from it.
    GameObject& object = world().CreateDormantGameObject("Wall");
    object.AddComponent<lb::BoxCollider>().set_size({3.0f, 3.0f, 1.0f});
    for (std::size_t i = 0; i < heights.size(); ++i) {
      GameObject& piece = world().CreateGameObject("Piece" + std::to_string(i));
      piece.transform().SetParent(&object.transform(), false);
      piece.transform().set_localPosition({0.0f, heights[i], 0.0f});
      if (pieceColliders) piece.AddComponent<lb::BoxCollider>();
    }
    auto& wall = object.AddComponent<Wall>();
    wall.amountCanonballsToDestroyThisObject = hits;
    world().Awaken(object);
    return wall;
  }
  // Heights 0.01 apart make child order and height order agree: of 47 pieces, child 46 is the
  // highest at 0.46. Tests can then name the highest pieces by index alone.
  static std::vector<float> RisingHeights(int pieces) {
    std::vector<float> heights;
    for (int i = 0; i < pieces; ++i) heights.push_back(0.01f * static_cast<float>(i));
    return heights;
  }
  // A wall's pieces carry a body switched off until they break off.
  static bool BrokenOff(const lb::Transform& piece) {
    // A piece without a body counts as still attached, so a wall that failed to prepare its pieces
    // shows up as a missing break, not a crash.
    const lb::Rigidbody* body = piece.GetComponent<lb::Rigidbody>();
    return body && body->enabled();
  }

  std::vector<std::string> events_;
  std::vector<lb::Ref<Destructible>> destroyed_;
  lb::CompositeDisposable subscriptions_;
};

struct HitCase {
  const char* name;
  int pieces;
  int hits;
  // Running totals, not pieces per hit: {4, 8, ...} means four more at the second hit.
  std::vector<int> brokenAfterEachHit;  // one more hit than the wall takes
};

// Pieces per hit are the piece count divided by the hits, rounded down, but at least one while any
// is left. For 47 and 10 that is 4, so nine hits take 36 and the tenth takes the other 11. For 5
// and 10 it rounds to 0, so single pieces go until the fifth hit, yet the wall stands until the
// tenth.
TEST_F(DestructibleTest, WallLosesItsHighestPiecesPerHitAndFallsAtItsLastHit) {
  const HitCase cases[] = {
      {"47 pieces, 10 hits: 4 per hit, the rest at the last", 47, 10, {4, 8, 12, 16, 20, 24, 28, 32, 36, 47, 47}},
      {"5 pieces, 10 hits: one per hit while any is left", 5, 10, {1, 2, 3, 4, 5, 5, 5, 5, 5, 5, 5}},
      {"one hit is final", 3, 1, {3, 3}},
  };
  for (const HitCase& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    DestructibleWall& wall = Build(RisingHeights(c.pieces), c.hits);
    const auto& children = wall.transform().children();
    // No time passes between hits, so broken pieces have not yet been removed and the indexes into
    // children stay valid throughout.
    for (std::size_t hit = 0; hit < c.brokenAfterEachHit.size(); ++hit) {
      wall.DestructRadius(kBlast, kRadius);
      // hit counts from zero: with 10 hits the wall first counts as fallen at hit == 9, and
      // remains so for the extra hit.
      const bool fallen = static_cast<int>(hit) + 1 >= c.hits;
      // The highest pieces are the last children here.
      const int broken = c.brokenAfterEachHit[hit];
      // With 47 pieces and 4 broken this expects exactly children 43 to 46 to be off, so a wrong
      // choice of piece fails as surely as a wrong number.
      for (int i = 0; i < c.pieces; ++i)
        EXPECT_EQ(BrokenOff(*children[std::size_t(i)]), i >= c.pieces - broken) << "hit " << hit + 1 << " piece " << i;
      EXPECT_EQ(wall.Destroyed(), fallen) << "hit " << hit + 1;
      EXPECT_EQ(wall.WallCollider()->enabled(), !fallen) << "hit " << hit + 1;
      EXPECT_EQ(destroyed_.size(), fallen ? 1u : 0u) << "hit " << hit + 1;
    }
    ASSERT_EQ(destroyed_.size(), 1u);
    EXPECT_EQ(destroyed_[0].get(), &wall);
    EXPECT_EQ(wall.Count(), c.hits);  // hits after the fall are not counted
  }
}

TEST_F(DestructibleTest, EveryCountedHitIsAnnouncedForEffectsTheLastBeforeTheFall) {
  // Writes into the same list as the fixture's listeners, which is what makes the order between
  // the three kinds of event visible.
  KelMessageBus::OnEvent<EventManager::OnDestructibleHit>()
      .Subscribe([this](const EventManager::OnDestructibleHit& e) {
        events_.push_back(std::string(e.final ? "final" : "hit") + " at y=" + std::to_string(int(e.position.y)) +
                          (e.Obj ? "" : " without its object"));
      })
      .AddTo(subscriptions_);
  DestructibleCastle& castle = Build<DestructibleCastle>(RisingHeights(6), 3);
  // The height of each blast doubles as the hit's number, so the log shows which hit was
  // announced; a fourth entry at y=4 would betray a hit counted after the fall.
  for (int hit = 1; hit <= 4; ++hit) castle.DestructRadius({0.0f, static_cast<float>(hit), 0.0f}, kRadius);
  EXPECT_EQ(events_, (std::vector<std::string>{"hit at y=1", "hit at y=2", "OnLevelEndEvent", "final at y=3",
                                               "OnDestructibleDestroyed"}))
      << "the hit after the fall is not announced";
}

TEST_F(DestructibleTest, AmongPiecesOfEqualHeightTheLaterChildGoesFirst) {
  // Three pieces over three hits is one per hit, so the first hit has to choose between the two at
  // height 1.
  DestructibleWall& wall = Build({0.0f, 1.0f, 1.0f}, 3);
  const auto& children = wall.transform().children();
  wall.DestructRadius(kBlast, kRadius);
  EXPECT_TRUE(BrokenOff(*children[2]));
  EXPECT_FALSE(BrokenOff(*children[1]));
  wall.DestructRadius(kBlast, kRadius);
  EXPECT_TRUE(BrokenOff(*children[1]));
  EXPECT_FALSE(BrokenOff(*children[0]));
}

// Each piece's body is made, switched off, with the wall, and a hit switches on those it breaks
// off: no component is added during play.
TEST_F(DestructibleTest, PiecesCarryABodySwitchedOffUntilTheyBreakOff) {
  DestructibleWall& wall = Build(RisingHeights(12), 4);
  const auto& children = wall.transform().children();
  // Component counts taken before the hit; comparing them afterwards catches an added component of
  // any kind, not just a second body.
  std::vector<std::size_t> components;
  for (const lb::Transform* piece : children) {
    const lb::Rigidbody* body = piece->GetComponent<lb::Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(body->enabled());
    components.push_back(piece->gameObject().components().size());
  }
  // Twelve pieces over four hits: three break off here.
  wall.DestructRadius(kBlast, kRadius);
  StepFrames(1);
  EXPECT_EQ(
      std::count_if(children.begin(), children.end(), [](const lb::Transform* piece) { return BrokenOff(*piece); }), 3);
  for (std::size_t i = 0; i < children.size(); ++i)
    EXPECT_EQ(children[i]->gameObject().components().size(), components[i]) << "piece " << i;
}

TEST_F(DestructibleTest, PiecesLoseTheirCollidersAndTheWallKeepsItsOwn) {
  DestructibleWall& wall = Build(RisingHeights(3), 10, true);
  // Three pieces over ten hits round down to 0; the minimum of one per hit is applied when a hit
  // lands, not stored in this number.
  EXPECT_EQ(wall.AmountOfNeedToDestroyPieces(), 0);
  for (lb::Transform* piece : wall.transform().children()) EXPECT_EQ(piece->GetComponent<lb::Collider>(), nullptr);
  ASSERT_NE(wall.WallCollider(), nullptr);
  EXPECT_TRUE(wall.WallCollider()->enabled());
}

TEST_F(DestructibleTest, BrokenPiecesFlyFromTheBlastAndShrinkAway) {
  DestructibleWall& wall = Build({0.0f, 0.5f, 1.0f, 1.5f}, 2);
  const auto& children = wall.transform().children();
  // Starts the pieces at half size so that the later check for a scale of one proves that breaking
  // off resets it.
  for (lb::Transform* piece : children) piece->set_localScale({0.5f, 0.5f, 0.5f});
  // Held as Refs and picked before the hit: a removed piece leaves the wall's children, and a Ref
  // turns false once its object is gone, which the checks below rely on.
  const lb::Ref<lb::Transform> top = children[3];
  const lb::Ref<lb::Transform> bottom = children[0];

  // Four pieces over two hits: this takes the ones at 1.5 and 1.0. The blast sits midway between
  // their heights and one unit to the left, so both are pushed towards +x.
  wall.DestructRadius({-1.0f, 1.25f, 0.0f}, 5.0f);  // blast to the left of the top two
  ASSERT_TRUE(BrokenOff(*top));
  EXPECT_EQ(top->GetComponent<lb::Rigidbody>()->constraints(), lb::RigidbodyConstraints::None);
  EXPECT_EQ(top->localScale(), Vec3::one);
  StepSeconds(0.05);
  EXPECT_GT(top->GetComponent<lb::Rigidbody>()->velocity().x, 1.0f);

  // Brings the time since the hit to 0.55 s, just past the delay; the next step makes it 0.8 s, by
  // when the shrink has ended.
  StepSeconds(0.5);
  ASSERT_TRUE(top);
  EXPECT_LT(top->localScale().x, 1.0f);  // shrinking after its half-second delay
  StepSeconds(0.25);
  EXPECT_FALSE(top);  // a piece broken off before the last hit is removed once shrunk

  // The second hit is the last and takes the two lower pieces. They are given 1.0 s, longer than
  // the top piece needed to vanish, so their survival is not a matter of timing.
  wall.DestructRadius(kBlast, kRadius);
  ASSERT_TRUE(BrokenOff(*bottom));
  StepSeconds(1.0);
  ASSERT_TRUE(bottom);  // the last hit's pieces stay, shrunk to nothing
  EXPECT_EQ(bottom->localScale(), Vec3::zero);
}

// A piece's look, its brick, flies up and away from the blast and tumbles, even where the blast
// does not reach; the piece's own body moves as it always has, so the physics world, and with
// it the race, sees no difference.
TEST_F(DestructibleTest, BrokenPiecesFlingTheirBrickWhileTheirBodiesMoveAsBefore) {
  // A single hit brings down all three pieces, including those far from the blast.
  DestructibleWall& wall = Build({0.0f, 1.0f, 2.0f}, 1);
  std::vector<lb::Ref<WallBrick>> bricks;
  for (lb::Transform* piece : wall.transform().children()) {
    // The brick sits on a child object of its own, so its local position shows its flight relative
    // to the piece, leaving out the fall of the piece's body.
    GameObject& look = world().CreateGameObject("Brick");
    look.transform().SetParent(piece, false);
    WallBrick& brick = look.AddComponent<WallBrick>();
    brick.set_enabled(false);
    bricks.emplace_back(&brick);
  }
  // With a radius of 0.5 only the top piece is in reach, at 0.3. The piece at height 1 is about
  // 1.04 away and the one at 0 about 2.02.
  const Vec3 blast{0.0f, 2.0f, -0.3f};  // at the top piece's front

  wall.DestructRadius(blast, kRadius);
  StepSeconds(0.3);

  for (int i : {0, 1, 2}) {
    SCOPED_TRACE("piece " + std::to_string(i));
    const WallBrick& brick = *bricks[std::size_t(i)];
    ASSERT_TRUE(brick.flying());
    const Vec3 offset = brick.transform().localPosition();
    EXPECT_GT(offset.z, 0.3f);  // away from the blast
    EXPECT_GT(offset.y, 0.3f);  // and up, though two of them lie below it
    EXPECT_GT(lb::Quat::Angle(brick.transform().localRotation(), lb::Quat::identity), 20.0f);
  }
  for (int i : {0, 1}) {  // out of the blast's reach: their bodies only fall
    const Vec3 v = wall.transform().children()[std::size_t(i)]->GetComponent<lb::Rigidbody>()->velocity();
    EXPECT_NEAR(v.z, 0.0f, 1e-4f) << "piece " << i;
    EXPECT_LT(v.y, 0.0f) << "piece " << i;
  }
  // Added to the 0.3 s already flown, this passes the end of the flight. The bricks can still be
  // read because pieces of a last hit are not removed.
  StepSeconds(WallBrick::kFlightSeconds);
  for (const auto& brick : bricks) EXPECT_FALSE(brick->flying()) << "it rests once its piece has shrunk";
}

// The push a piece gets is a force over one physics step, drawn from the hit's own range:
// [500, 999] for a partial hit, [100, 199] for the last. A unit mass and no falloff make the
// speed after one 0.02 s step the force / 50.
TEST_F(DestructibleTest, BrokenPiecesArePushedByAForceOfTheirHitsRange) {
  struct HitRange {
    const char* name;
    float minSpeed;  // m/s after one step
    // The largest last-hit force, 199, gives 3.98 m/s, below the bound of 4; for a partial hit 999
    // gives 19.98, below 20.
    float maxSpeed;  // exclusive
  };
  const HitRange ranges[] = {{"partial hit", 500 * 0.02f, 1000 * 0.02f}, {"last hit", 100 * 0.02f, 200 * 0.02f}};
  constexpr int kPieces = 40;
  // A fixed seed makes the draws repeat from run to run, so the spread checks below cannot fail by
  // chance.
  lb::Random::InitState(11);
  DestructibleWall& wall = Build(RisingHeights(kPieces), 2);
  const auto& children = wall.transform().children();
  // Pieces from the first hit are still flying when the second is measured; marking them keeps
  // their higher speeds out of the last hit's range.
  std::vector<bool> measured(kPieces, false);
  for (const HitRange& range : ranges) {
    SCOPED_TRACE(range.name);
    wall.DestructRadius({-20.0f, 0.0f, 0.0f}, 0.0f);  // far to the left: every push is along +x
    world().Step(0.025);                              // exactly one physics step
    // Each extreme starts at or beyond the opposite end, so the first piece measured replaces it.
    float slowest = range.maxSpeed;
    float fastest = 0.0f;
    int pushed = 0;
    for (int i = 0; i < kPieces; ++i) {
      const lb::Transform& piece = *children[std::size_t(i)];
      if (measured[std::size_t(i)] || !BrokenOff(piece)) continue;
      measured[std::size_t(i)] = true;
      ++pushed;
      const float speed = piece.GetComponent<lb::Rigidbody>()->velocity().x;
      EXPECT_GE(speed, range.minSpeed - 1e-3f) << "piece " << i;
      EXPECT_LT(speed, range.maxSpeed) << "piece " << i;
      slowest = std::min(slowest, speed);
      fastest = std::max(fastest, speed);
    }
    EXPECT_EQ(pushed, kPieces / 2);
    // Drawn across the whole range, not from a corner of it.
    const float width = range.maxSpeed - range.minSpeed;
    // For the partial hit, between 10 and 20 m/s, some piece must be slower than 13 and another
    // faster than 17; for the last hit the marks are 2.6 and 3.4.
    EXPECT_LT(slowest, range.minSpeed + 0.3f * width);
    EXPECT_GT(fastest, range.maxSpeed - 0.3f * width);
  }
}

TEST_F(DestructibleTest, CastleEndsTheLevelBeforeAnnouncingItsFall) {
  DestructibleCastle& castle = Build<DestructibleCastle>(RisingHeights(6), 2);
  castle.DestructRadius(kBlast, kRadius);
  EXPECT_TRUE(events_.empty());
  castle.DestructRadius(kBlast, kRadius);
  // A third hit on a castle that takes two: neither event may be sent again.
  castle.DestructRadius(kBlast, kRadius);
  EXPECT_EQ(events_, (std::vector<std::string>{"OnLevelEndEvent", "OnDestructibleDestroyed"}));
  ASSERT_EQ(destroyed_.size(), 1u);
  EXPECT_EQ(destroyed_[0].get(), &castle);
  EXPECT_FALSE(castle.WallCollider()->enabled());
}

// Guards have an animator and a tinted material in place of breaking pieces, so these cases watch
// those, with a second guard as the untouched control.
class GuardTest : public DestructibleTest {
 protected:
  // Two guards from the game's template; the first one takes `hits` hits.
  void LoadGuards(int hits) {
    const std::string scene = R"({"objects": [
      {"template": "Prefabs/Guards/Blue", "name": "Guard",
       "overrides": {"": {"DestructibleCharacter": {"amountCanonballsToDestroyThisObject": )" +
                              std::to_string(hits) + R"(}}}},
      {"template": "Prefabs/Guards/Blue", "name": "Other", "position": [3, 0, 0]}]})";
    auto roots = lb::testing::LoadSceneText(scene);
    ASSERT_TRUE(roots) << roots.error();
    guard_ = (*roots)[0]->GetComponent<DestructibleCharacter>();
    other_ = (*roots)[1]->GetComponent<DestructibleCharacter>();
    animator_ = (*roots)[0]->GetComponent<lb::Animator>();
    ASSERT_TRUE(guard_ && other_ && animator_);
    StepFrames(1);
  }
  // Asks which state is playing. The "Hit" parameter is only the request for it: it goes up with
  // the hit, and the state follows some frames later.
  bool InHitReaction() const {
    return animator_->GetCurrentAnimatorStateInfo(0).IsName(DestructibleCharacter::kHitReactionState);
  }

  lb::Ref<DestructibleCharacter> guard_;
  lb::Ref<DestructibleCharacter> other_;
  lb::Ref<lb::Animator> animator_;
};

// Each of the ten hits takes a tenth off green and blue: 0.5 is left after the fifth and 0.4 after
// the sixth. The first four are spaced so that each reaction ends before the next begins.
TEST_F(GuardTest, TurnsRedderWithEachHitAndFlinchesUnlessAlreadyFlinching) {
  LoadGuards(10);
  for (int hit = 1; hit <= 4; ++hit) {
    guard_->DestructRadius(kBlast, kRadius);
    EXPECT_TRUE(animator_->GetBool("Hit")) << "hit " << hit;
    StepSeconds(1.0);  // the reaction is over
    EXPECT_FALSE(InHitReaction());
  }
  guard_->DestructRadius(kBlast, kRadius);
  StepFrames(2);
  ASSERT_TRUE(InHitReaction());
  EXPECT_EQ(guard_->CharacterMaterial()->color, (lb::Rgba{1.0f, 0.5f, 0.5f, 1.0f}));

  guard_->DestructRadius(kBlast, kRadius);  // lands during the reaction
  // The parameter was lowered once the reaction began, and this hit must not raise it again,
  // though it still counts and still tints.
  EXPECT_FALSE(animator_->GetBool("Hit"));
  EXPECT_EQ(guard_->CharacterMaterial()->color, (lb::Rgba{1.0f, 0.4f, 0.4f, 1.0f}));
  EXPECT_FALSE(guard_->Destroyed());

  // The colour belongs to this guard alone.
  EXPECT_EQ(other_->CharacterMaterial()->color, lb::Rgba::white);
  // The loaded asset must stay white too, or guards that take their look from it later would start
  // out tinted.
  EXPECT_EQ(lb::Resources::Current().Load<lb::Material>("Materials/Guard")->color, lb::Rgba::white);
}

TEST_F(GuardTest, LastHitKillsTheGuardWhichLeavesTheLevelTwoSecondsLater) {
  LoadGuards(3);
  // Refers to the object itself, so its removal can be checked after the guard component has gone
  // with it.
  const lb::Ref<GameObject> body = &guard_->gameObject();
  for (int hit = 0; hit < 3; ++hit) guard_->DestructRadius(kBlast, kRadius);

  // Three of three hits leave no green or blue, which is plain red.
  EXPECT_EQ(guard_->CharacterMaterial()->color, lb::Rgba::red);
  EXPECT_TRUE(animator_->GetBool("Death"));
  EXPECT_FALSE(body->GetComponent<lb::Collider>()->enabled());
  ASSERT_EQ(destroyed_.size(), 1u);
  EXPECT_EQ(destroyed_[0].get(), guard_.get());

  StepFrames(1);
  EXPECT_TRUE(animator_->GetCurrentAnimatorStateInfo(0).IsName("Death"));
  // With the frame before, this is just over 1.85 s after the death; the next step takes it just
  // past 2.15 s, so the two checks bracket the two-second mark.
  StepSeconds(1.85);
  EXPECT_TRUE(body);
  StepSeconds(0.3);
  EXPECT_FALSE(body);
  EXPECT_TRUE(other_);
}

TEST_F(DestructionTest, GameTemplatesCarryWhatTheirBehaviourNeeds) {
  // Tells an object with no ColorType (nullopt) from one whose colour is ColorObj::None. The
  // difference matters: the castle must have no colour at all, while the None bomb carries None as
  // its value.
  auto colourOf = [](const GameObject& object) {
    const ColorType* colour = object.GetComponent<ColorType>();
    return colour ? std::optional<ColorObj>(colour->Value()) : std::nullopt;
  };
  for (const ColorObj c : {ColorObj::Blue, ColorObj::Green, ColorObj::Pink, ColorObj::Purple, ColorObj::None}) {
    const std::string name(ToString(c));
    SCOPED_TRACE(name);
    GameObject& bomb = Spawn("Prefabs/ExplosiveBombs/" + name);
    EXPECT_EQ(colourOf(bomb), c);
    ASSERT_NE(bomb.GetComponent<Bomb>(), nullptr);
    EXPECT_NE(bomb.GetComponent<Bomb>()->ExplosionParticle(), nullptr);
    EXPECT_NE(bomb.GetComponent<lb::Rigidbody>(), nullptr);
    EXPECT_NE(bomb.GetComponent<lb::SphereCollider>(), nullptr);
    if (c == ColorObj::None) continue;  // no ball lies on the ground without a racer's colour

    GameObject& ball = Spawn("Prefabs/CollectableBombs/" + name);
    EXPECT_EQ(colourOf(ball), c);
    EXPECT_NE(ball.GetComponent<CollectableBomb>(), nullptr);
    ASSERT_NE(ball.GetComponent<lb::SphereCollider>(), nullptr);
    EXPECT_TRUE(ball.GetComponent<lb::SphereCollider>()->isTrigger());  // racers walk through balls

    GameObject& wall = Spawn("Prefabs/Walls/" + name);
    EXPECT_EQ(colourOf(wall), c);
    ASSERT_NE(wall.GetComponent<DestructibleWall>(), nullptr);
    EXPECT_EQ(wall.GetComponent<DestructibleWall>()->Pieces().size(), 20u);
    for (const lb::Transform* piece : wall.transform().children()) {
      const WallBrick* brick = piece->gameObject().GetComponentInChildren<WallBrick>(true);
      ASSERT_NE(brick, nullptr) << piece->gameObject().name() << " has a brick to fling";
      EXPECT_FALSE(brick->flying());
    }
    EXPECT_NE(wall.GetComponent<DestructibleWall>()->WallCollider(), nullptr);

    GameObject& guard = Spawn("Prefabs/Guards/" + name);
    EXPECT_EQ(colourOf(guard), c);
    ASSERT_NE(guard.GetComponent<DestructibleCharacter>(), nullptr);
    // White is the starting point from which hits take green and blue away.
    EXPECT_EQ(guard.GetComponent<DestructibleCharacter>()->CharacterMaterial()->color, lb::Rgba::white);
    EXPECT_NE(guard.GetComponent<lb::Animator>(), nullptr);
  }
  GameObject& castle = Spawn("Prefabs/Castle");
  EXPECT_EQ(colourOf(castle), std::nullopt);  // every racer's bombs break it
  ASSERT_NE(castle.GetComponent<DestructibleCastle>(), nullptr);
  EXPECT_EQ(castle.GetComponent<DestructibleCastle>()->Pieces().size(), 36u);
}

}  // namespace

}  // namespace lb::game
