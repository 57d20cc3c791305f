/*
 * Checks that a racer who drops too far below its last ground is put back and that a warning names
 * it. MakeRacer builds a racer with a colour and a SafetyNet, Collect then adds the StageManager,
 * and each Frame lets the net compare heights. The tests steer this through the racer's standing
 * flag and its position, and read the outcome from the recorded PutBack calls and the captured
 * log. Registry and stage come from SetUp, racers follow, and the manager comes last.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "race/ColorRegistryContainer.h"
#include "race/ColorType.h"
#include "race/SafetyNet.h"
#include "race/Stage.h"
#include "race/StageManager.h"
#include "race_fixture.h"

namespace lb::game {

namespace {

using lb::testing::RaceTest;

using lb::GameObject;
using lb::Vec3;

class TestPlayer : public PlayerInputBase {
 public:
  void DisableInteractiveController() override {}
};

// A racer whose footing the case sets, and which remembers where it was put back.
template <class Racer>
class Falling : public Racer {
 public:
  bool StandsOnGround() const override { return standing; }
  void PutBack(Vec3 position) override {
    putBack.push_back(position);
    // The move has to really happen: a racer left down there would still be too low on the next
    // frame. The this-> is needed because transform() comes from a base class that depends on the
    // template parameter.
    this->transform().set_position(position);
  }
  bool standing = true;
  std::vector<Vec3> putBack;
};
using FallingPlayer = Falling<TestPlayer>;
using FallingBot = Falling<BotInput>;

class SafetyNetTest : public RaceTest {
 protected:
  void SetUp() override {
    RaceTest::SetUp();
    world().CreateGameObject("Registries").AddComponent<ColorRegistryContainer>();
    world().CreateGameObject("Stage0").AddComponent<Stage>();
  }

  // The position is set before the racer and its net are added, so the start they can see is the
  // given spot and not the origin. The parent object gives the "Racers/" part of the path that the
  // warnings are checked for.
  template <class Racer>
  static Racer& MakeRacer(const std::string& name, ColorObj colour, Vec3 at) {
    GameObject& parent = world().CreateGameObject("Racers");
    GameObject& object = world().CreateGameObject(name);
    object.transform().SetParent(&parent.transform());
    object.transform().set_position(at);
    object.AddComponent<ColorType>().type = colour;
    Racer& racer = object.AddComponent<Racer>();
    object.AddComponent<SafetyNet>();
    return racer;
  }
  // Called once per world, after the test has made its stages and racers and before the first
  // frame.
  static void Collect() { world().CreateGameObject("Stages").AddComponent<StageManager>(); }
  static void Frame() { StepFrames(1, 1.0 / 60); }
};

// The player stands at `stood`, leaves the ground and is found at `then`.
TEST_F(SafetyNetTest, PutsBackOnlyWhatHasDroppedMoreThanThreeMetresBelowItsLastGround) {
  // Heights are world y values. A case passes through two frames, one on the ground and one in the
  // air; a NaN in stood skips the first.
  struct Case {
    const char* name;
    float stood;  // height of the last ground, or the start when it never stood (NaN)
    float then;
    bool putBack;
  };
  const float never = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {{"exactly three metres down", 0, -3, false},
                        {"a little more", 0, -3.05f, true},
                        {"from a higher surface", 5, 1.9f, true},
                        {"jumping up", 0, 4, false},
                        {"never stood: from its start", never, -3.05f, true}};
  for (const Case& c : cases) {
    // The framework sets up once per test, not once per row, so the world is rebuilt by hand. The
    // last row is torn down by the framework itself.
    TearDown();
    SetUp();
    FallingPlayer& player = MakeRacer<FallingPlayer>("Player", ColorObj::Blue, Vec3{-10, 0.5f, 19});
    Collect();
    lb::LogCapture log;
    // NaN compares unequal even to itself, so the marker has to be recognised with isnan and not
    // with ==.
    player.standing = !std::isnan(c.stood);
    if (player.standing) {
      player.transform().set_position(Vec3{-10, c.stood, 19});
      Frame();
    }
    player.standing = false;
    // A racer that never stood is measured from its start at 0.5, so the row's height is shifted
    // by as much: -3.05 + 0.5 = -2.55, which is 3.05 below the start. The x of -14 differs from
    // the start's -10, so being put back shows in x as well.
    player.transform().set_position(Vec3{-14, c.then + (std::isnan(c.stood) ? 0.5f : 0.0f), 19});
    Frame();
    if (!c.putBack) {
      EXPECT_TRUE(player.putBack.empty()) << c.name;
      EXPECT_FALSE(log.Contains(lb::LogLevel::Warning, "SafetyNet")) << c.name;
      continue;
    }
    ASSERT_EQ(player.putBack.size(), 1u) << c.name;
    // The last ground decides when the racer is caught, not where it goes: after standing at
    // height 5 or 0 it still returns to its start at 0.5.
    EXPECT_EQ(player.putBack[0], (Vec3{-10, 0.5f, 19})) << c.name;
    EXPECT_TRUE(log.Contains(lb::LogLevel::Warning, "racer Racers/Player (Blue)")) << c.name;
  }
}

TEST_F(SafetyNetTest, FallingAgainFromTheStartIsCaughtAgain) {
  FallingPlayer& player = MakeRacer<FallingPlayer>("Player", ColorObj::Blue, Vec3{0, 10, 0});
  Collect();
  player.standing = false;
  for (int fall = 1; fall <= 3; ++fall) {
    // Nothing under the start: it drops straight from there.
    for (float y = 10; y > 6.4f; y -= 0.5f) {
      // Heights run 10, 9.5 and so on down to 6.5. At 7 the drop is exactly three metres and still
      // allowed; at 6.5 it is 3.5, so one catch falls on the last step of each round. The racer
      // never stands, so the start at 10 stays the reference.
      player.transform().set_position(Vec3{0, y, 0});
      Frame();
    }
    EXPECT_EQ(player.putBack.size(), static_cast<std::size_t>(fall));
  }
}

TEST_F(SafetyNetTest, PutsABotBackAtTheStartOfItsOwnStage) {
  GameObject& next = world().CreateGameObject("Stage1");
  next.transform().set_position(Vec3{0, 0, 50});
  // The index is set before Collect adds the manager, so the manager meets two stages with their
  // numbers in place.
  next.AddComponent<Stage>().stageData.index = 1;
  FallingBot& bot = MakeRacer<FallingBot>("BotPink", ColorObj::Pink, Vec3{10, 0, 19});
  FallingBot& other = MakeRacer<FallingBot>("BotGreen", ColorObj::Green, Vec3{3, 0, 19});
  Collect();
  StageManager::Instance()->BotMovesToNextStage(bot);
  lb::LogCapture log;
  // No frame has run yet, so the bot has never been seen standing and its fall is measured from
  // its start at height 0; -4 lies beyond the three metres.
  bot.standing = false;
  bot.transform().set_position(Vec3{10, -4, 60});
  Frame();
  // No pass led it there: the stage manager sends it back to where it began.
  ASSERT_EQ(bot.putBack.size(), 1u);
  EXPECT_EQ(bot.putBack[0], (Vec3{10, 0, 19}));
  // The other bot keeps its default footing and does not move, which shows that the rescue touches
  // the fallen racer alone.
  EXPECT_TRUE(other.putBack.empty());
  EXPECT_TRUE(log.Contains(lb::LogLevel::Warning, "racer Racers/BotPink (Pink)"));
  EXPECT_TRUE(log.Contains(lb::LogLevel::Warning, "stage 1"));
}

}  // namespace

}  // namespace lb::game
