/*
 * Drives the player's input component through simulated frames to check when the stick walks the
 * body, when a cannon is taken over and when control returns. Each case starts on a new level
 * holding a scripted key source, an on-screen stick, ground and one player. Cannon cases then load
 * cannons, list them in stages, fill the backpack and report a contact by hand before stepping
 * time. That order matters, because a contact counts only if the stage is current and balls are
 * already carried.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "SceneText.h"
#include "body_fixture.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInputSource.h"
#include "platform/ui/Joystick.h"
#include "player/BodyBackpack.h"
#include "player/BodyController.h"
#include "player/CannonComponents.h"
#include "player/CanonController.h"
#include "player/PlayerInput.h"
#include "player/PlayerInputComponents.h"
#include "race/DestructionComponents.h"
#include "race/Stage.h"
#include "race/StageComponents.h"
#include "race/StageManager.h"

namespace lb::game {

namespace {

using lb::testing::BodyTest;

using lb::GameObject;
using lb::Vec3;

// A blue player on a blue field with the on-screen stick, steered by scripted keys.
class PlayerInputTest : public BodyTest {
 protected:
  void SetUp() override {
    BodyTest::SetUp();
    Register();
    Build();
  }

  static void Register() {
    lb::ComponentRegistry& registry = lb::ComponentRegistry::Current();
    RegisterStageComponents(registry);
    RegisterDestructionComponents(registry);
    RegisterCannonComponents(registry);
    RegisterPlayerInputComponents(registry);
  }

  void Build() {
    // The fixture keeps plain pointers to objects it does not own; each Build overwrites all four,
    // so none may be carried over a Restart.
    input_ = &lb::Input::InstallSource<lb::ScriptedInputSource>();
    stick_ = &world().CreateGameObject("Stick").AddComponent<lb::Joystick>();
    Ground({0, 0, 0}, {40, 1, 40});
    player_ = &Player(Vec3::zero);
    // Added last, because the component looks up its stick and body on creation and both must
    // exist by then.
    playerInput_ = &player_->AddComponent<PlayerInput>();
  }

  // A fresh level for one case of a table.
  void Restart() {
    StartLevel();
    Register();
    Build();
  }

  // Colour and name are pasted into the JSON unescaped, so neither may hold quotes or backslashes;
  // "Blue" yields the template "Prefabs/Cannons/Blue". The cannon is then looked up by name across
  // the whole world, so two cannons in one level need different names or the wrong one may be
  // moved and returned.
  static CanonController& Cannon(const std::string& colour, Vec3 position, const std::string& name = "Cannon") {
    auto roots = lb::testing::LoadSceneText(R"({"objects": [{"template": "Prefabs/Cannons/)" + colour +
                                            R"(", "name": ")" + name + R"("}]})");
    EXPECT_TRUE(roots) << roots.error();
    std::vector<CanonController*> cannons;
    world().FindObjectsOfType(cannons);
    for (CanonController* cannon : cannons) {
      if (cannon->gameObject().name() == name) {
        cannon->transform().set_position(position);
        return *cannon;
      }
    }
    ADD_FAILURE() << "no cannon " << name;
    // A reference must be returned and there is no cannon to refer to, so the run stops here after
    // recording the failure.
    std::abort();
  }

  // Stages in order, each with its cannons; the manager then finds them and the player.
  static void Stages(const std::vector<std::vector<CanonController*>>& canonsPerStage) {
    // The position in the list becomes the stage index: {{&current}, {&touched}} puts current in
    // stage 0 and touched in stage 1. An empty list creates the manager alone.
    for (std::size_t i = 0; i < canonsPerStage.size(); ++i) {
      Stage& stage = world().CreateGameObject("Stage" + std::to_string(i)).AddComponent<Stage>();
      stage.stageData.index = static_cast<int>(i);
      for (CanonController* cannon : canonsPerStage[i]) stage.stageData.canons.emplace_back(cannon);
    }
    world().CreateGameObject("Stages").AddComponent<StageManager>();
  }

  // Calls the collision handler directly with only the other object filled in. The cannon can
  // therefore stand five units away, and each call is exactly one contact.
  void Touch(CanonController& cannon) const {
    lb::Collision contact;
    contact.gameObject = &cannon.gameObject();
    playerInput_->OnCollisionEnter(contact);
  }

  void Balls(int count) const {
    for (int i = 0; i < count; ++i) Backpack().AddBomb();
  }
  BodyBackpack& Backpack() const { return *player_->GetComponent<BodyBackpack>(); }
  BodyController& Body() const { return *player_->GetComponent<BodyController>(); }

  // The blue cannon as the player's cannon of the only stage, taken over with the given balls.
  CanonController& OperatedCannon(int balls) {
    // Stages and balls must be in place before the touch, and balls must be at least 1, or the
    // contact is ignored and the expectation below fails.
    CanonController& cannon = Cannon("Blue", {0, 0, 5});
    Stages({{&cannon}});
    Balls(balls);
    Touch(cannon);
    EXPECT_EQ(playerInput_->InteractiveController(), &cannon);
    return cannon;
  }

  lb::ScriptedInputSource* input_ = nullptr;
  lb::Joystick* stick_ = nullptr;
  GameObject* player_ = nullptr;
  PlayerInput* playerInput_ = nullptr;
};

// The fixture assigns none of these references, so they must come from the component's own lookup.
TEST_F(PlayerInputTest, FindsItsPartsWhenCreated) {
  EXPECT_EQ(playerInput_->joystick.get(), stick_);
  EXPECT_EQ(playerInput_->controller.get(), &Body());
  EXPECT_EQ(playerInput_->colorType.get(), player_->GetComponent<ColorType>());
  EXPECT_EQ(playerInput_->InteractiveController(), nullptr);
}

TEST_F(PlayerInputTest, LevelDataMakesARacerTheStageManagerFinds) {
  // Removes the fixture's player so that the loaded racer is the one the manager finds; player_
  // and playerInput_ must not be used after this.
  lb::Destroy(*player_);
  Steps(1);
  auto roots = lb::testing::LoadSceneText(
      R"({"objects": [{"name": "Racer", "components": [{"type": "ColorType", "color": "Pink"}, {"type": "PlayerInput"}]}]})");
  ASSERT_TRUE(roots) << roots.error();
  Stages({});
  PlayerInputBase* found = StageManager::Instance()->playerInput.get();
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->typeName(), "PlayerInput");
  auto* input = dynamic_cast<PlayerInput*>(found);
  ASSERT_NE(input, nullptr);
  EXPECT_EQ(input->joystick.get(), stick_);
  EXPECT_EQ(input->colorType->Value(), ColorObj::Pink);
  EXPECT_EQ(input->controller.get(), nullptr);
  input->DisableInteractiveController();  // no body: nothing to hand back to
}

TEST_F(PlayerInputTest, StickAxesWalkTheBodyAlongXAndZ) {
  input_->SetKey(lb::KeyCode::D, true);
  Steps(30);
  EXPECT_GT(player_->transform().position().x, 0.3f);
  EXPECT_NEAR(player_->transform().position().z, 0.0f, 0.05f);

  input_->SetKey(lb::KeyCode::D, false);
  input_->SetKey(lb::KeyCode::W, true);
  const Vec3 before = player_->transform().position();
  Steps(30);
  const Vec3 moved = player_->transform().position() - before;
  EXPECT_GT(moved.z, 0.3f);
  // Bounds the sideways drift by the forward travel: after 1.0 along z, x may have changed by less
  // than 0.5.
  EXPECT_GT(moved.z, 2.0f * std::abs(moved.x));  // the turn still carries a little of the old way
}

TEST_F(PlayerInputTest, OnlyTheOwnCannonOfTheCurrentStageWithBallsIsTakenOver) {
  struct Case {
    const char* name;
    const char* colour;
    bool laterStage;
    int balls;
    bool takesOver;
  };
  // The first row meets every condition; each later row breaks just one of them, so a failure
  // points at that condition.
  const Case cases[] = {
      {"own cannon with balls", "Blue", false, 2, true},
      {"own cannon, empty backpack", "Blue", false, 0, false},
      {"another racer's cannon", "Pink", false, 2, false},
      {"own cannon of a later stage", "Blue", true, 2, false},
  };
  for (const Case& c : cases) {
    Restart();
    CanonController& touched = Cannon(c.colour, {0, 0, 5});
    // For the later-stage case a second blue cannon fills stage 0, under its own name so that the
    // lookup can tell the two apart.
    CanonController& current = c.laterStage ? Cannon("Blue", {0, 0, -5}, "CurrentCannon") : touched;
    if (c.laterStage) {
      Stages({{&current}, {&touched}});
    } else {
      Stages({{&touched}});
    }
    Balls(c.balls);
    Touch(touched);
    EXPECT_EQ(playerInput_->InteractiveController() != nullptr, c.takesOver) << c.name;
    EXPECT_EQ(Body().Active(), !c.takesOver) << c.name;
  }
}

TEST_F(PlayerInputTest, EmptyBackpackTouchIgnoredUntilANewContactWithBalls) {
  CanonController& cannon = Cannon("Blue", {0, 0, 5});
  Stages({{&cannon}});
  Touch(cannon);
  // The balls arrive after the contact, so the following steps show that carrying them is not
  // enough without a new touch.
  Balls(1);
  Steps(3);
  EXPECT_EQ(playerInput_->InteractiveController(), nullptr);
  Touch(cannon);
  EXPECT_EQ(playerInput_->InteractiveController(), &cannon);
}

TEST_F(PlayerInputTest, TakeOverParksTheBodyOnTheStandingPoint) {
  CanonController& cannon = OperatedCannon(3);
  EXPECT_FALSE(Body().Active());
  Steps(60);  // the 1 s move
  ASSERT_NE(cannon.CharacterPosition(), nullptr);
  const Vec3 stand = cannon.CharacterPosition()->position();
  EXPECT_NEAR((player_->transform().position() - stand).magnitude(), 0.0f, 0.05f);
}

TEST_F(PlayerInputTest, EachShotSpendsOneBallAndAnEmptyBackpackGivesControlBack) {
  CanonController& cannon = OperatedCannon(2);
  Steps(1);  // ready at once
  EXPECT_EQ(Backpack().BombCount(), 1);
  Steps(10);  // well within one fire delay
  EXPECT_EQ(Backpack().BombCount(), 1);
  int frames = 0;
  // The frame limit turns a cannon that never fires again into a failed expectation instead of an
  // endless loop.
  while (Backpack().BombCount() > 0 && frames < 100) {
    Steps(1);
    ++frames;
  }
  EXPECT_EQ(Backpack().BombCount(), 0);
  // Stays on the cannon for the frame of the last shot; the next frame hands back.
  EXPECT_EQ(playerInput_->InteractiveController(), &cannon);
  Steps(1);
  EXPECT_EQ(playerInput_->InteractiveController(), nullptr);
  EXPECT_TRUE(Body().Active());
  EXPECT_EQ(Backpack().BombCount(), 0);
}

TEST_F(PlayerInputTest, WhileOperatingTheStickTurnsTheCannon) {
  // Running out of balls would end the take-over mid-test. Shots are more than ten steps apart, so
  // 150 steps use at most about 14 of the 40.
  CanonController& cannon = OperatedCannon(40);
  const lb::Quat before = cannon.transform().rotation();
  input_->SetKey(lb::KeyCode::D, true);
  Steps(150);  // past the half second before the cannon takes input
  EXPECT_GT(lb::Quat::Angle(before, cannon.transform().rotation()), 1.0f);
}

TEST_F(PlayerInputTest, DisablingHandsBackAtOnceAndKeepsTheBalls) {
  CanonController& cannon = OperatedCannon(3);
  Steps(1);
  ASSERT_EQ(Backpack().BombCount(), 2);
  playerInput_->DisableInteractiveController();
  EXPECT_EQ(playerInput_->InteractiveController(), nullptr);
  EXPECT_TRUE(Body().Active());
  EXPECT_FALSE(cannon.Active());
  // Long enough for another shot if the cannon were still firing; the count must stay at the 2
  // left after the first shot.
  Steps(60);
  EXPECT_EQ(Backpack().BombCount(), 2);
}

// Control can come back while the take-over's 1 s glide and turn still run: the body must stay
// where it was handed back, facing the world's forward axis, not finish the glide.
TEST_F(PlayerInputTest, HandBackDuringTheTakeOverStopsTheGlideAndTurn) {
  struct HandBackCase {
    const char* name;
    int balls;
    bool passOpens;  // handed back by the opened pass, not by the empty backpack
  };
  const HandBackCase cases[] = {
      {"one ball: back on the next frame", 1, false},
      {"two balls: back after the second shot", 2, false},
      {"the pass opens mid-glide", 5, true},
  };
  for (const HandBackCase& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    CanonController& cannon = Cannon("Blue", {0, 0, 5});
    // With an unturned cannon the final facing check would pass even if the turn kept running.
    cannon.transform().set_rotation(lb::Quat::Euler({0, 40, 0}));  // a standing point turned away
    Stages({{&cannon}});
    Balls(c.balls);
    Touch(cannon);
    ASSERT_EQ(playerInput_->InteractiveController(), &cannon);
    if (c.passOpens) {
      Steps(10);
      playerInput_->DisableInteractiveController();
    }
    // Waits for the empty backpack to end the take-over: with one ball, the first step fires and
    // the second hands back. When the pass opened, control is already back and the loop does not
    // run.
    for (int frame = 0; frame < 60 && playerInput_->InteractiveController(); ++frame) Steps(1);
    ASSERT_EQ(playerInput_->InteractiveController(), nullptr);
    const Vec3 handedBackAt = player_->transform().position();
    const Vec3 stand = cannon.CharacterPosition()->position();
    // Guards the test itself: if the body had already reached the standing point, staying still
    // afterwards would prove nothing.
    ASSERT_GT((stand - handedBackAt).magnitude(), 0.2f) << "handed back after the glide";

    // Outlasts the one-second glide, about 60 steps, so a leftover move or turn would show in the
    // checks below.
    Steps(90);
    EXPECT_LT((player_->transform().position() - handedBackAt).magnitude(), 0.05f);
    EXPECT_NEAR(lb::Quat::Angle(player_->transform().rotation(), lb::Quat::identity), 0.0f, 0.5f);
  }
}

// Covers the call with no cannon in use, which must leave the body active and the controller null.
TEST_F(PlayerInputTest, DisablingWhileWalkingOnlyReactivatesTheBody) {
  playerInput_->DisableInteractiveController();
  EXPECT_TRUE(Body().Active());
  EXPECT_EQ(playerInput_->InteractiveController(), nullptr);
}

}  // namespace

}  // namespace lb::game
