#include "race/Bomb.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "destruction_fixture.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/physics/Physics.h"
#include "race/ColorType.h"
#include "race/Destructible.h"
#include "race/DestructibleWall.h"
#include "race/ObservableDisableTrigger.h"

namespace lb::game {

namespace {

using lb::testing::DestructionTest;

using lb::GameObject;
using lb::Vec3;

// Notes when and with what its object's contacts began.
class ContactLog : public lb::Component {
 public:
  struct Entry {
    double time;
    lb::Ref<GameObject> other;
  };
  std::vector<Entry> entries;
  void OnCollisionEnter(const lb::Collision& collision) override {
    entries.push_back({lb::World::Current().time().unscaledTimeAsDouble(), collision.gameObject});
  }
};

class BombTest : public DestructionTest {
 protected:
  // A static slab whose top face is at y = 0, 40 wide.
  static GameObject& Ground() {
    GameObject& ground = world().CreateGameObject("Ground");
    ground.transform().set_position({0.0f, -0.5f, 0.0f});
    ground.AddComponent<lb::BoxCollider>().set_size({40.0f, 1.0f, 40.0f});
    return ground;
  }
  // A static wall of four pieces; it has a colour only when given one.
  static DestructibleWall& Wall(std::optional<ColorObj> colour, Vec3 centre, Vec3 size) {
    GameObject& object = world().CreateDormantGameObject("Wall");
    object.transform().set_position(centre);
    object.AddComponent<lb::BoxCollider>().set_size(size);
    if (colour) object.AddComponent<ColorType>().type = *colour;
    for (int i = 0; i < 4; ++i) {
      GameObject& piece = world().CreateGameObject("Piece");
      piece.transform().SetParent(&object.transform(), false);
      piece.transform().set_localPosition({0.0f, 0.2f * static_cast<float>(i), 0.0f});
    }
    auto& wall = object.AddComponent<DestructibleWall>();
    world().Awaken(object);
    return wall;
  }
  static GameObject& Fire(ColorObj colour, Vec3 position, Vec3 velocity = Vec3::zero) {
    GameObject& bomb = Spawn("Prefabs/ExplosiveBombs/" + std::string(ToString(colour)));
    bomb.transform().set_position(position);
    bomb.GetComponent<lb::Rigidbody>()->set_velocity(velocity);
    return bomb;
  }
  // Real times at which the bomb was deactivated.
  std::vector<double>& WatchDisables(GameObject& bomb) {
    bomb.GetComponent<ObservableDisableTrigger>()
        ->WhenDisabledAsObservable()
        .Subscribe([this](const lb::Unit&) { disables_.push_back(Now()); })
        .AddTo(subscriptions_);
    return disables_;
  }

  lb::CompositeDisposable subscriptions_;
  std::vector<double> disables_;
};

// Takes note of every hit instead of breaking.
class HitLog : public Destructible {
 public:
  struct Hit {
    Vec3 position;
    float radius;
  };
  std::vector<Hit> hits;

 protected:
  void Destruct(Vec3 position, float radius) override { hits.push_back({position, radius}); }
  void DestructAll(Vec3 position, float radius) override { hits.push_back({position, radius}); }
};

struct ColourCase {
  const char* name;
  ColorObj bomb;
  std::optional<ColorObj> wall;
  bool explodes;
};

TEST_F(BombTest, ExplodesOnlyOnADestructibleOfAMatchingColour) {
  const ColourCase cases[] = {
      {"same colour", ColorObj::Blue, ColorObj::Blue, true},
      {"another colour", ColorObj::Blue, ColorObj::Green, false},
      {"uncoloured wall", ColorObj::Pink, std::nullopt, true},
      {"None bomb on a coloured wall", ColorObj::None, ColorObj::Purple, false},
      {"None on None", ColorObj::None, ColorObj::None, true},
  };
  for (const ColourCase& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    DestructibleWall& wall = Wall(c.wall, {0.0f, 1.0f, 0.0f}, {2.0f, 2.0f, 2.0f});
    GameObject& bomb = Fire(c.bomb, {0.0f, 3.0f, 0.0f});
    Bomb& behaviour = *bomb.GetComponent<Bomb>();
    StepSeconds(0.6);  // lands at about 0.32 s

    if (c.explodes) {
      EXPECT_EQ(wall.Count(), 1);
      EXPECT_FALSE(bomb.activeSelf());  // shrunk away and deactivated
      EXPECT_EQ(bomb.transform().localScale(), Vec3::one);
      lb::ParticleSystem* effect = behaviour.ExplosionParticle();
      ASSERT_NE(effect, nullptr);
      EXPECT_EQ(effect->transform().parent(), nullptr);  // left behind where the bomb burst
      EXPECT_TRUE(Near(effect->transform().position(), {0.0f, 2.5f, 0.0f}, 0.05f));
      EXPECT_TRUE(effect->isPlaying());
    } else {
      EXPECT_EQ(wall.Count(), 0);
      EXPECT_TRUE(bomb.activeSelf());
      EXPECT_FALSE(behaviour.Exploded());
      EXPECT_TRUE(behaviour.AutoDestroyArmed());
    }
  }
}

// The blast is centred where the bomb touched, not at its centre, and its radius is the
// collider's own setting (0.5 in the template), whatever size the bomb is drawn at.
TEST_F(BombTest, BlastIsAtTheContactPointWithTheCollidersOwnRadius) {
  for (const float scale : {1.0f, 2.0f, 0.5f}) {
    SCOPED_TRACE(scale);
    Restart();
    GameObject& target = world().CreateDormantGameObject("Target");
    target.transform().set_position({0.0f, 1.0f, 0.0f});
    target.AddComponent<lb::BoxCollider>().set_size({4.0f, 2.0f, 4.0f});  // top face at y = 2
    HitLog& log = target.AddComponent<HitLog>();
    world().Awaken(target);
    GameObject& bomb = Fire(ColorObj::Blue, {0.3f, 4.0f, -0.2f});
    bomb.transform().set_localScale({scale, scale, scale});
    StepSeconds(1.0);

    ASSERT_EQ(log.hits.size(), 1u);
    EXPECT_EQ(log.hits[0].radius, 0.5f);
    EXPECT_TRUE(Near(log.hits[0].position, {0.3f, 2.0f, -0.2f}, 0.05f));
  }
}

TEST_F(BombTest, StrayBombVanishesFiveSecondsOfRealTimeAfterItsFirstContact) {
  struct TimingCase {
    double timeScale;
    double expectedSeconds;  // 5 s real time, then a 0.1 s shrink on game time
  };
  for (const TimingCase c : {TimingCase{1.0, 5.1}, TimingCase{0.5, 5.2}}) {
    SCOPED_TRACE(c.timeScale);
    Restart();
    disables_.clear();
    world().time().set_timeScale(c.timeScale);
    Ground();
    GameObject& bomb = Fire(ColorObj::Green, {0.0f, 0.6f, 0.0f});
    auto& contacts = bomb.AddComponent<ContactLog>();
    std::vector<double>& disables = WatchDisables(bomb);
    StepSeconds(8.0);

    ASSERT_FALSE(contacts.entries.empty());
    ASSERT_EQ(disables.size(), 1u);
    EXPECT_NEAR(disables[0] - contacts.entries[0].time, c.expectedSeconds, 2.0 / 60.0);
  }
}

TEST_F(BombTest, BombThatLandsThenRollsIntoAWallExplodesThereAndFliesCleanAgain) {
  Ground();
  DestructibleWall& wall = Wall(ColorObj::Blue, {3.0f, 1.0f, 0.0f}, {0.5f, 2.0f, 3.0f});
  GameObject& bomb = Fire(ColorObj::Blue, {0.0f, 0.55f, 0.0f}, {5.0f, 0.0f, 0.0f});
  Bomb& behaviour = *bomb.GetComponent<Bomb>();
  const std::vector<double>& disables = WatchDisables(bomb);
  StepSeconds(1.5);
  EXPECT_EQ(wall.Count(), 1);
  EXPECT_EQ(disables.size(), 1u);

  // Fired again, far from anything: the timer armed on landing must not end this flight.
  bomb.transform().set_position({100.0f, 10.0f, 0.0f});
  bomb.SetActive(true);
  EXPECT_FALSE(behaviour.Exploded());
  EXPECT_EQ(bomb.transform().localScale(), Vec3::one);
  StepSeconds(6.0);
  EXPECT_TRUE(bomb.activeSelf());
  EXPECT_FALSE(behaviour.AutoDestroyArmed());  // touched nothing, so nothing is armed
  EXPECT_EQ(disables.size(), 1u);
}

TEST_F(BombTest, TwoMatchingDestructiblesTouchedInOneStepTakeOneHitBetweenThem) {
  // The bomb drops into the gap between two walls and meets both edges in the same step.
  DestructibleWall& left = Wall(ColorObj::Blue, {-0.6f, 0.5f, 0.0f}, {1.0f, 1.0f, 1.0f});
  DestructibleWall& right = Wall(ColorObj::Blue, {0.6f, 0.5f, 0.0f}, {1.0f, 1.0f, 1.0f});
  GameObject& bomb = Fire(ColorObj::Blue, {0.0f, 2.0f, 0.0f});
  auto& contacts = bomb.AddComponent<ContactLog>();
  StepSeconds(1.0);

  ASSERT_GE(contacts.entries.size(), 2u);
  EXPECT_EQ(contacts.entries[0].time, contacts.entries[1].time);
  EXPECT_NE(contacts.entries[0].other.get(), contacts.entries[1].other.get());
  EXPECT_EQ(left.Count() + right.Count(), 1);
}

}  // namespace

}  // namespace lb::game
