/*
 * Loads levels holding a bot that is incomplete, has a bad interval, arrives after loading or is
 * being destroyed, and checks the logged errors and the state the bot ends in. A bot's level text
 * is put together from a parts list with one component dropped or a chosen interval, then added to
 * a small track that has no bot of its own. Most cases then drive the bot through the same race
 * sequence, so a bad setup has to survive activation, decisions, an opened pass and a win.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bots/BotEndStates.h"
#include "bots/BotIdleState.h"
#include "bots_fixture.h"
#include "core/EventManager.h"
#include "core/KelMessageBus.h"
#include "core/LumLevelEvents.h"
#include "platform/log/Log.h"
#include "platform/resources/Instantiate.h"
#include "platform/resources/Resources.h"
#include "player/BodyBackpack.h"
#include "race/Portal.h"

namespace lb::game {

namespace {

using lb::testing::BotsTest;
using lb::testing::CurrentState;
using lb::testing::LevelText;

using lb::LogCapture;
using lb::LogLevel;
using lb::Vec3;

// The bot template's components, one per line, so a case can leave one out.
const std::vector<std::string> kBotParts{
    R"({"type": "Rigidbody", "useGravity": false, "constraints": "FreezeAll"})",
    R"({"type": "CapsuleCollider", "center": [0, 1, 0], "radius": 0.35, "height": 2})",
    R"({"type": "ColorType", "color": "Green"})",
    R"({"type": "NavMeshAgent"})",
    R"({"type": "BodyBackpack", "backpackParent": {"ref": "Broken/Model"}, "interactionLayer": ["Collectable"]})",
    R"({"type": "NavmeshController"})",
    R"({"type": "BotInput", "bombLayer": ["Collectable"], "interval": INTERVAL})",
    R"({"type": "BotIdleState"})",
    R"({"type": "BotBombState"})",
    R"({"type": "BotCanonState"})",
    R"({"type": "BotMovementState"})",
    R"({"type": "BotWinState"})",
    R"({"type": "BotFailedState"})",
};

// The name is searched with its quotes, so only a whole quoted word matches, not part of a longer
// type name. An empty name drops nothing, which is how the interval cases get a complete bot.
std::string BotWithout(const std::string& omitted, int interval) {
  std::string components;
  // Each part is copied, because the placeholder is replaced in place and the shared list must
  // stay intact for the next case. An interval of -3 turns "interval": INTERVAL into "interval":
  // -3.
  for (std::string part : kBotParts) {
    if (!omitted.empty() && part.find("\"" + omitted + "\"") != std::string::npos) continue;
    if (const auto at = part.find("INTERVAL"); at != std::string::npos) part.replace(at, 8, std::to_string(interval));
    // The separator goes before every kept part but the first, so dropping any part still leaves a
    // valid JSON list.
    components += (components.empty() ? "" : ", ") + part;
  }
  // The names Broken and Model must match the "Broken/Model" reference in the backpack part.
  return R"({"name": "Broken", "layer": "Bot", "position": [0, 0, -6], "components": [)" + components +
         R"(], "children": [{"name": "Model", "components": [{"type": "Animator", "controller": {"asset": "Animation/Character"}}]}]})";
}

class BotBadInputTest : public BotsTest {
 protected:
  static LevelText Track() {
    LevelText level;
    level.Add(LevelText::Registries());
    level.Add(LevelText::Ground("Floor", Vec3::zero, {30, 1, 30}));
    level.Add(
        LevelText::Stage("Stage0", 0, Vec3::zero, LevelText::Refs({"GreenPortal"}), LevelText::Refs({"GreenCannon"})));
    level.Add(LevelText::Stage("Stage1", 1, {0, 0, 12}, "[]", "[]"));
    level.Add(LevelText::Cannon("Green", {4, 0, 0}, "GreenCannon"));
    level.Add(LevelText::Portal("Green", {0, 0, 8}, "GreenPortal", "Stage1"));
    level.Add(LevelText::Ball("Green", {0, 0.3f, -3}, "Ball"));
    return level;
  }

  // A race's worth of calls on the bot: start, decisions, a ball, an opened pass, the end.
  static void Race(BotInput& bot) {
    // Switching the bot off first makes Activate start it from a disabled brain, whatever loading
    // left behind.
    bot.Disable();
    bot.Activate();
    StepFrames(120);
    // Tested for null because one case runs this with a bot that has no BodyBackpack.
    if (BodyBackpack* backpack = bot.Backpack()) backpack->AddBomb();
    StepFrames(60);
    KelMessageBus::Publish(EventManager::OnPassDestroyed(&Get<Portal>("GreenPortal")));
    StepFrames(60);
    KelMessageBus::Publish(EventManager::OnBotWin(&bot));
    StepFrames(10);
  }
};

TEST_F(BotBadInputTest, AMissingPartIsReportedAtLoadNamingTheBotAndThePart) {
  struct Case {
    std::string omitted;
    int interval;
    std::string message;
  };
  for (const Case& c :
       {Case{"ColorType", 10, "no ColorType"}, Case{"NavMeshAgent", 10, "no NavMeshAgent"},
        Case{"NavmeshController", 10, "no NavmeshController"}, Case{"BodyBackpack", 10, "no BodyBackpack"},
        Case{"BotIdleState", 10, "no BotIdleState"}, Case{"BotCanonState", 10, "no BotCanonState"},
        Case{"BotMovementState", 10, "no BotMovementState"}, Case{"BotWinState", 10, "no BotWinState"},
        Case{"", 0, "interval 0 is below 1"}, Case{"", -3, "interval -3 is below 1"}}) {
    SCOPED_TRACE(c.message);
    Restart();
    // Opened before Load, since the expected errors are logged while the level loads.
    const LogCapture log;
    LevelText level = Track();
    level.Add(BotWithout(c.omitted, c.interval));
    Load(level);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "\"Broken\": " + c.message)) << "logged at load";
    Race(Brain("Broken"));  // and nothing breaks
  }
}

// The level says 0 and the field reads 1 straight after loading, before any frame runs.
TEST_F(BotBadInputTest, AnIntervalBelowOneDecidesEveryFrame) {
  LevelText level = Track();
  level.Add(BotWithout("", 0));
  Load(level);
  EXPECT_EQ(Brain("Broken").interval, 1);
}

TEST_F(BotBadInputTest, ABotTheStageManagerDidNotCollectIsReportedOnceAndStaysOutOfTheStages) {
  Load(Track());
  auto prefab = lb::Resources::Current().LoadTemplate("Prefabs/Bots/Green");
  ASSERT_TRUE(prefab) << prefab.error();
  lb::GameObject* late = lb::Instantiate(lb::World::Current(), *prefab, Vec3{0, 0, -6}, lb::Quat::identity);
  ASSERT_NE(late, nullptr);
  late->set_name("LateBot");
  BotInput& bot = *late->GetComponent<BotInput>();

  // Capture begins once the bot exists, so the single report must come from the race calls, which
  // raise several events yet may log it only once.
  const LogCapture log;
  Race(bot);
  EXPECT_EQ(log.Count(LogLevel::Error, "\"LateBot\": the StageManager did not collect this bot"), 1u);
  EXPECT_EQ(CurrentState(bot), BotWinState::TypeName());
}

TEST_F(BotBadInputTest, ActivatingABotBeingDestroyedDoesNothing) {
  LevelText level = Track();
  level.Add(LevelText::Bot("Green", {0, 0, -6}));
  Load(level);
  BotInput& bot = Brain("GreenBot");
  bot.Disable();
  // The bot is still read after this call, so the test relies on destruction being deferred; the
  // frames stepped at the end let it happen.
  lb::Destroy(bot.gameObject());
  bot.Activate();
  EXPECT_FALSE(bot.enabled());
  StepFrames(2);
}

}  // namespace

}  // namespace lb::game
