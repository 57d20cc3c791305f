/*
 * Checks the feedback a race gives: result texts, carried ball counts, camera shake and impact
 * effects. The texts are tested as plain functions over tables of cases. The scene tests build
 * racers, a canvas, a wall or emitters, then follow a change through the components. A backpack's
 * count reaches a label through the counter's LateUpdate, and a wall hit starts particles and
 * raises the shake, which ends up in the camera's shakeOffset. Objects whose components need
 * references are built dormant and awakened only once those are set.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "player/body_fixture.h"
#include "platform/camera/Camera.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/resources/Instantiate.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "player/BodyBackpack.h"
#include "race/CollectableBomb.h"
#include "race/ColorType.h"
#include "race/DestructibleWall.h"
#include "race/RaceParticipants.h"
#include "ui/CameraShake.h"
#include "ui/CarriedBallsCounter.h"
#include "ui/ImpactEffects.h"
#include "ui/RaceFeedbackText.h"

namespace lb::game {

namespace {

using lb::GameObject;
using lb::Vec3;

// --- words --------------------------------------------------------------------------------

TEST(RaceFeedbackTextTest, BannerNamesThePlayerOrTheBotThatArrivedFirst) {
  // An empty bot means that the player arrived first; otherwise the colour names the bot.
  struct Case {
    std::optional<ColorObj> bot;
    const char* text;
  };
  const Case cases[] = {{std::nullopt, "You're first!"},
                        {ColorObj::Green, "Green is first"},
                        {ColorObj::Pink, "Pink is first"},
                        {ColorObj::Purple, "Purple is first"}};
  for (const Case& c : cases) EXPECT_EQ(FirstArrivalText(c.bot), c.text);
  EXPECT_EQ(WinnerText(ColorObj::Pink), "Pink wins");
}

TEST(RaceFeedbackTextTest, PlacesReadAsOrdinals) {
  // 11, 12 and 13 take "th" in spite of their last digit, while 21 and 22 follow it. Zero is no
  // place and reads as a dash.
  const std::pair<int, const char*> cases[] = {{1, "1st"},   {2, "2nd"},   {3, "3rd"},   {4, "4th"},   {11, "11th"},
                                               {12, "12th"}, {13, "13th"}, {21, "21st"}, {22, "22nd"}, {0, "-"}};
  for (const auto& [place, text] : cases) EXPECT_EQ(PlaceText(place), text) << place;
}

TEST(RaceFeedbackTextTest, RaceTimeShowsMinutesSecondsAndTenthsNeverRoundedUp) {
  // Tenths are cut off, not rounded: 59.99 stays at 0:59.9 instead of turning into a full minute.
  // 754.2 splits into 12 * 60 + 34.2, and negative times count as zero.
  const std::pair<double, const char*> cases[] = {{0.0, "0:00.0"},  {5.06, "0:05.0"},  {59.99, "0:59.9"},
                                                  {60.0, "1:00.0"}, {68.53, "1:08.5"}, {754.2, "12:34.2"},
                                                  {-3.0, "0:00.0"}};
  for (const auto& [seconds, text] : cases) EXPECT_EQ(RaceTimeText(seconds), text) << seconds;
  EXPECT_EQ(SuccessDetailText(1, 68.53), "1st place   1:08.5");
  EXPECT_EQ(FailDetailText(3), "You finished 3rd");
}

TEST(RaceFeedbackTextTest, PlayerPlaceCountsTheWinnerAndTheBotsFurtherAlong) {
  struct Case {
    const char* name;
    bool playerWon;
    int playerStage;
    std::vector<int> otherBots;
    int place;
  };
  // A player who won is first whatever the stages say. Otherwise the winner, who is not in
  // otherBots, takes place 1, and the player comes at 2 plus the number of bots with a strictly
  // higher stage. "One ahead" gives 2 + 1 = 3, and a bot on the same stage adds nothing.
  const Case cases[] = {
      {"player won", true, 2, {0, 1}, 1},
      {"others behind", false, 1, {0, 0}, 2},
      {"level with the player counts behind", false, 1, {1, 1}, 2},
      {"one ahead", false, 0, {1, 0}, 3},
      {"all ahead", false, 0, {1, 1}, 4},
  };
  for (const Case& c : cases) EXPECT_EQ(PlayerPlace(c.playerWon, c.playerStage, c.otherBots), c.place) << c.name;
}

// --- scenes -------------------------------------------------------------------------------

// Stands in for the player input: the counter tells the player from the bots by it.
class TestPlayerInput : public PlayerInputBase {
 public:
  void DisableInteractiveController() override {}
};

// Builds the scene parts and looks them up again by object name, so the names given here must
// agree with those used in HudText and BotLabel.
class FeedbackSceneTest : public lb::testing::BodyTest {
 protected:
  static GameObject& Racer(ColorObj colour, Vec3 position, bool player) {
    // Dormant until the colour, backpack fields and player input are in place, so no component
    // wakes half configured. A bot is named after its colour, which is also how its label is
    // found.
    GameObject& racer = world().CreateDormantGameObject(player ? "Player" : std::string(ToString(colour)));
    racer.transform().set_position(position);
    racer.AddComponent<ColorType>().type = colour;
    auto& backpack = racer.AddComponent<BodyBackpack>();
    backpack.backpackParent = &racer.transform();
    backpack.interactionLayer.value = lb::LayerMask::GetMask({"Collectable"});
    if (player) racer.AddComponent<TestPlayerInput>();
    world().Awaken(racer);
    return racer;
  }
  static lb::Camera& MainCamera(Vec3 position) {
    GameObject& object = world().CreateGameObject("Main Camera");
    object.transform().set_position(position);
    return object.AddComponent<lb::Camera>();
  }
  // A canvas with the player's count and a bot label template, as the level's canvas has them.
  static CarriedBallsCounter& Counter(bool labelPlaceable = true) {
    // The canvas stays dormant while its children are attached, so the counter wakes only after
    // both of its label fields are set. The tests create their racers and the camera before
    // calling this.
    GameObject& canvas = world().CreateDormantGameObject("Canvas");
    canvas.AddComponent<lb::Canvas>();
    GameObject& hud = world().CreateGameObject("Count");
    hud.transform().SetParent(&canvas.transform(), false);
    auto& hudText = hud.AddComponent<lb::Text>();
    GameObject& counters = world().CreateGameObject("RacerCounters");
    counters.transform().SetParent(&canvas.transform(), false);
    GameObject& label = world().CreateGameObject("BotLabel");
    label.transform().SetParent(&counters.transform(), false);
    // Left out to give the counter a template that it cannot place on the canvas.
    if (labelPlaceable) label.AddComponent<lb::RectTransform>();
    label.AddComponent<lb::Text>();
    // The template itself must not show; only the labels made from it should.
    label.SetActive(false);
    auto& counter = counters.AddComponent<CarriedBallsCounter>();
    counter.playerLabel = &hudText;
    counter.botLabelTemplate = &label;
    world().Awaken(canvas);
    return counter;
  }
  // Needs Counter() to have run, since the lookups are not checked for null.
  static std::string HudText() { return world().FindGameObject("Count")->GetComponent<lb::Text>()->text; }
  static GameObject* BotLabel(const std::string& bot) {
    // Labels are children of the counter's object, named like "Pink balls". Null means that no
    // label was made for that bot, which differs from a label that exists but is inactive.
    const lb::Transform* found = world().FindGameObject("RacerCounters")->transform().Find(bot + " balls");
    return found ? &found->gameObject() : nullptr;
  }
};

TEST_F(FeedbackSceneTest, CountersFollowPickUpsAndShotsOfPlayerAndBots) {
  GameObject& player = Racer(ColorObj::Blue, {0, 0, 0}, true);
  GameObject& pink = Racer(ColorObj::Pink, {20, 0, 0}, false);
  MainCamera({10, 10, -20});
  CarriedBallsCounter& counter = Counter();
  StepFrames(1);
  EXPECT_EQ(HudText(), "0");
  ASSERT_NE(BotLabel("Pink"), nullptr);
  EXPECT_FALSE(BotLabel("Pink")->activeSelf()) << "a bot carrying nothing has no label";

  // Each ball lies one unit beside its racer, and the racers stand 20 units apart, so each pick-up
  // belongs to one of them. A stepped frame lets it take place before the counts are read.
  Ball({1, 0.5f, 0}, ColorObj::Blue);
  Ball({21, 0.5f, 0}, ColorObj::Pink);
  StepFrames(1);
  Ball({0, 0.5f, 1}, ColorObj::Blue);
  StepFrames(1);
  EXPECT_EQ(HudText(), "2");
  EXPECT_EQ(counter.ShownCount(*pink.GetComponent<BodyBackpack>()), 1);
  GameObject* label = BotLabel("Pink");
  ASSERT_TRUE(label && label->activeSelf());
  EXPECT_EQ(label->GetComponent<lb::Text>()->text, "1");
  EXPECT_EQ(label->GetComponent<lb::Text>()->color, RacerTint(ColorObj::Pink));

  // The label stands over the bot on screen: right of the player's, which stands at the centre.
  const auto& canvas = *world().FindGameObject("Canvas")->GetComponent<lb::Canvas>();
  // anchoredPosition is in canvas units, so it is multiplied by the scale factor before it is
  // compared with screen pixels. The expected point is 2.6 units above the bot's origin, with half
  // a pixel of tolerance on each axis.
  const lb::Vec2 anchored = label->GetComponent<lb::RectTransform>()->anchoredPosition;
  const Vec3 onScreen = lb::Camera::main(lb::World::Current())->WorldToScreenPoint(Vec3{20, 2.6f, 0});
  EXPECT_NEAR(anchored.x * canvas.scaleFactor(), onScreen.x, 0.5f);
  EXPECT_NEAR(anchored.y * canvas.scaleFactor(), onScreen.y, 0.5f);

  player.GetComponent<BodyBackpack>()->RemoveBomb();  // a shot
  pink.GetComponent<BodyBackpack>()->RemoveBomb();
  StepFrames(1);
  EXPECT_EQ(HudText(), "1");
  EXPECT_FALSE(BotLabel("Pink")->activeSelf()) << "hidden again once the bot fired its last ball";
}

TEST_F(FeedbackSceneTest, ALabelTemplateThatCannotBePlacedIsReportedAndThePlayerStillCounts) {
  // Capturing starts before the scene is built, so that an error raised while the counter wakes is
  // caught as well.
  lb::LogCapture log;
  // Both bots are created ahead of the player. If racers are handled in creation order, a failure
  // that stopped the counter at a bot would leave the player's count unset.
  Racer(ColorObj::Pink, {20, 0, 0}, false);
  Racer(ColorObj::Green, {10, 0, 0}, false);
  GameObject& player = Racer(ColorObj::Blue, {0, 0, 0}, true);
  MainCamera({10, 10, -20});
  Counter(false);
  player.GetComponent<BodyBackpack>()->AddBomb();
  StepFrames(1);
  EXPECT_EQ(HudText(), "1");
  EXPECT_TRUE(log.Contains(lb::LogLevel::Error, "botLabelTemplate needs a RectTransform and a Text"));
  EXPECT_EQ(BotLabel("Pink"), nullptr);
}

TEST_F(FeedbackSceneTest, CountersAllocateNothingWhileCountsStayAndWhenTheyChange) {
  GameObject& player = Racer(ColorObj::Blue, {0, 0, 0}, true);
  Racer(ColorObj::Pink, {20, 0, 0}, false);
  MainCamera({10, 10, -20});
  Counter();
  // These frames let the labels be created and their first texts be written before anything is
  // measured.
  StepFrames(3);
  BodyBackpack& backpack = *player.GetComponent<BodyBackpack>();
  backpack.AddBomb();
  backpack.AddBomb();
  StepFrames(3);
  auto& counter = *world().FindObjectOfType<CarriedBallsCounter>();
  auto steady = [&] {
    // LateUpdate is called directly so that only the counter's own work is measured, not the rest
    // of a frame.
    for (int i = 0; i < 30; ++i) counter.LateUpdate();
  };
  EXPECT_EQ(lb::testing::CountAllocations(steady), 0u);
  // The count changes outside the measured call, which leaves just the text update to be counted.
  backpack.RemoveBomb();
  // The text changes, "2" to "1", inside the label's own buffer.
  EXPECT_EQ(lb::testing::CountAllocations([&] { counter.LateUpdate(); }), 0u);
  EXPECT_EQ(HudText(), "1");
}

TEST_F(FeedbackSceneTest, ShakeMovesOnlyTheDrawnViewAndSettlesToNothing) {
  lb::Camera& camera = MainCamera({0, 10, -10});
  GameObject& effects = world().CreateGameObject("Effects");
  auto& shake = effects.AddComponent<CameraShake>();
  StepFrames(1);
  shake.Kick(0.8f);
  StepFrames(1);
  EXPECT_GT(camera.shakeOffset.magnitude(), 0.01f);
  // The bound is above maxOffset because the offset may use more than one axis: two axes at their
  // full maximum together give a length of about 1.41 times it.
  EXPECT_LE(camera.shakeOffset.magnitude(), shake.maxOffset * 1.5f);
  EXPECT_EQ(camera.transform().position(), (Vec3{0, 10, -10})) << "the camera itself never moves";
  StepFrames(60);
  // Both values are compared exactly: the shake has to end at zero and clear the camera's offset,
  // not fade towards a small remainder.
  EXPECT_EQ(shake.trauma(), 0.0f);
  EXPECT_EQ(camera.shakeOffset, Vec3::zero);
}

TEST_F(FeedbackSceneTest, HitsSparkWhereTheyLandAndTheBreakBurstsAndShakesHarder) {
  MainCamera({0, 10, -10});
  GameObject& wallObject = world().CreateDormantGameObject("PinkWall");
  wallObject.AddComponent<ColorType>().type = ColorObj::Pink;
  wallObject.AddComponent<lb::BoxCollider>().set_size({3, 3, 1});
  for (int i = 0; i < 4; ++i) {
    GameObject& piece = world().CreateGameObject("Piece" + std::to_string(i));
    piece.transform().SetParent(&wallObject.transform(), false);
    piece.transform().set_localPosition({0, 0.5f * static_cast<float>(i), 0});
  }
  auto& wall = wallObject.AddComponent<DestructibleWall>();
  // The first hit of 1 leaves the wall standing and the second one breaks it.
  wall.amountCanonballsToDestroyThisObject = 2;
  world().Awaken(wallObject);

  GameObject& effects = world().CreateDormantGameObject("Effects");
  auto& shake = effects.AddComponent<CameraShake>();
  auto& impacts = effects.AddComponent<ImpactEffects>();
  // Makes a one-shot emitter under the effects object. It stays silent on waking, so any particles
  // come from a hit, and with a lifetime and duration of 0.5 s its burst is expected to be gone
  // after the 30 frames stepped between the hits.
  auto emitter = [&](const char* name) {
    GameObject& object = world().CreateGameObject(name);
    object.transform().SetParent(&effects.transform(), false);
    auto& system = object.AddComponent<lb::ParticleSystem>();
    system.playOnAwake = false;
    system.loop = false;
    system.burstCount = 10;
    system.maxParticles = 20;
    system.startLifetime = system.duration = 0.5f;
    return lb::Ref<lb::ParticleSystem>(&system);
  };
  // Two hit emitters are the fewest that can show them being used in turn.
  impacts.hitEffects = {emitter("Hit0"), emitter("Hit1")};
  impacts.breakEffects = {emitter("Break0")};
  world().Awaken(effects);
  StepFrames(1);
  for (const auto& e : impacts.hitEffects) EXPECT_EQ(e->particleCount(), 0) << "warmed up, nothing shown";

  wall.DestructRadius({0.5f, 1, -0.5f}, 1);
  // No frame is stepped after the hit, so the wall must notify the effects within the call itself.
  EXPECT_TRUE(impacts.hitEffects[0]->isPlaying());
  EXPECT_EQ(impacts.hitEffects[0]->transform().position(), (Vec3{0.5f, 1, -0.5f}));
  EXPECT_EQ(impacts.hitEffects[0]->startColor, SparkTint(ColorObj::Pink));
  EXPECT_FALSE(impacts.breakEffects[0]->isPlaying());
  const float hitTrauma = shake.trauma();
  // Trauma starts at zero, so a single hit must leave exactly hitShake.
  EXPECT_FLOAT_EQ(hitTrauma, impacts.hitShake);
  StepFrames(30);

  wall.DestructRadius({-0.5f, 2, -0.5f}, 1);  // the last hit
  EXPECT_TRUE(impacts.hitEffects[1]->isPlaying()) << "emitters are used in turn";
  EXPECT_TRUE(impacts.breakEffects[0]->isPlaying());
  EXPECT_EQ(impacts.breakEffects[0]->transform().position(), (Vec3{-0.5f, 2, -0.5f}));
  // Trauma has been falling for 30 frames, and the breaking hit must still lift it above the level
  // that a plain hit reached.
  EXPECT_GT(shake.trauma(), hitTrauma);

  wall.DestructRadius({0, 1, 0}, 1);  // after the fall: ignored, so no sparks
  // After Hit0 and Hit1 the turn would come back to Hit0, so this is the emitter that a third
  // spark would use.
  EXPECT_EQ(impacts.hitEffects[0]->particleCount(), 0);
}

}  // namespace

}  // namespace lb::game
