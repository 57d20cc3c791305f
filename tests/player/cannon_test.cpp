/*
 * Loads cannons from scene text, works them frame by frame and checks aim, power, firing rate,
 * ball pooling, the flight path preview, the landing marker and the camera. CannonOperator feeds
 * input each frame, while FlightRecorder and FirstContact note what physics does to a fired ball,
 * so that predictions can be compared with a real flight. Taking a cannon over or releasing it
 * finishes half a real second after the call, which is why tests wait 0.6 s after Activate or
 * Deactivate before they look. Aiming and firing need no Activate, and bots rely on that.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "SceneText.h"
#include "fresh_engine_fixture.h"
#include "platform/PlatformComponents.h"
#include "platform/camera/Camera.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/effects/LineRenderer.h"
#include "platform/log/Log.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Physics.h"
#include "platform/resources/Resources.h"
#include "platform/scenes/LayerMask.h"
#include "platform/tween/TweenService.h"
#include "player/CannonCamera.h"
#include "player/CannonComponents.h"
#include "player/CanonController.h"
#include "player/DrawTrajectory.h"
#include "race/ColorRegistryContainer.h"
#include "race/DestructionComponents.h"
#include "race/RaceComponents.h"
#include "race/StageComponents.h"

namespace lb::game {

namespace {

using lb::GameObject;
using lb::Vec3;

// Seconds turns a duration into a number of frames with this value but passes no frame length on,
// so it must match the default step of StepFrames.
constexpr double kFrame = 1.0 / 60.0;

// Works the cannon every frame as the player's input or a bot's state does.
class CannonOperator : public lb::Component {
 public:
  // Aim and power are applied before firing, so a shot leaves with this frame's input. Fire is
  // tried each frame while the flag is set and a time is noted just for accepted shots, which
  // makes shotTimes the cannon's actual rhythm in game time.
  void Update() override {
    if (!cannon) return;
    if (stick) cannon->Move(*stick);
    if (aim) cannon->Rotate(*aim);
    if (fire && cannon->Fire()) shotTimes.push_back(lb::World::Current().time().timeSinceLevelLoad());
  }

  // Until this is set the operator does nothing.
  lb::Ref<CanonController> cannon;
  // x turns the cannon and y changes its power. Leave it empty to send no Move at all.
  std::optional<Vec3> stick;
  // A world direction to turn towards, not a turning rate. It need not have unit length.
  std::optional<Vec3> aim;
  bool fire = false;
  std::vector<float> shotTimes;
};

// Samples a body at every physics step, before the step moves it.
class FlightRecorder : public lb::Component {
 public:
  // Because the sample is taken before the step, a recorder set up just before the shot stores the
  // launch position at index 0, and velocities[1] is the first velocity that physics has changed.
  // Both lists grow together, so equal indices mean the same moment.
  void FixedUpdate() override {
    if (!body) return;
    positions.push_back(body->transform().position());
    velocities.push_back(body->velocity());
  }

  lb::Ref<lb::Rigidbody> body;
  std::vector<Vec3> positions;  // [k]: after k steps of flight
  std::vector<Vec3> velocities;
};

// Sets up a world without ground, so balls fall freely and previews run to their full length
// unless a test adds a Box.
class CannonTest : public lb::testing::FreshEngineTest {
 protected:
  // Components are registered before any object is loaded, because scene text refers to them by
  // name, as in the CanonController overrides. The colour registry object comes last since its own
  // component must be registered too.
  void SetUp() override {
    FreshEngineTest::SetUp();
    lb::ComponentRegistry& registry = lb::ComponentRegistry::Current();
    lb::RegisterPlatformComponents(registry);
    RegisterRaceComponents(registry);
    RegisterStageComponents(registry);        // the cannon's base
    RegisterDestructionComponents(registry);  // the bomb
    RegisterCannonComponents(registry);
    world().CreateGameObject("Registries").AddComponent<ColorRegistryContainer>();
  }

  // One object of a scene file, usually a copy of a cannon template with changes.
  static CanonController& LoadCannon(const std::string& object) {
    auto roots = lb::testing::LoadSceneText(R"({"objects": [)" + object + "]}");
    EXPECT_TRUE(roots) << roots.error();
    // Searches the whole world rather than the loaded roots, so a test should hold one cannon at a
    // time.
    auto* cannon = world().FindObjectOfType<CanonController>();
    if (!cannon) {
      // Recorded before the abort, so the output still shows which scene text failed. The function
      // returns a reference and has nothing valid to return here.
      ADD_FAILURE() << "no cannon in " << object;
      std::abort();  // every caller needs one
    }
    return *cannon;
  }
  // The argument is a JSON object that maps component names to changed fields, such as a
  // CanonController entry with fireDelay 0. It is pasted in as text, so it must be valid JSON by
  // itself.
  static CanonController& BlueCannon(const std::string& overrides = "{}") {
    return LoadCannon(R"({"template": "Prefabs/Cannons/Blue", "name": "Cannon", "overrides": {"": )" + overrides +
                      "}}");
  }

  // The operator starts with no input; a test sets stick, aim or fire on the returned reference,
  // and may change them between frames.
  static CannonOperator& Operate(CanonController& cannon) {
    auto& driver = world().CreateGameObject("Operator").AddComponent<CannonOperator>();
    driver.cannon = &cannon;
    return driver;
  }

  // A static box whose top face is at the given height.
  static GameObject& Box(Vec3 topCenter, Vec3 size, std::string_view layer) {
    GameObject& box = world().CreateGameObject(std::string(layer));
    box.set_layer(lb::LayerMask::NameToLayer(layer));
    box.transform().set_position(topCenter - Vec3{0.0f, size.y * 0.5f, 0.0f});
    box.AddComponent<lb::BoxCollider>().set_size(size);
    // Lets physics queries find the box straight away. The preview tests call UpdateTrajectory
    // right after this, without a step that would bring the collider up to date.
    lb::Physics::SyncTransforms();
    return box;
  }

  // Active copies under the blue cannon's pool object.
  static std::vector<GameObject*> BallsInFlight() {
    // The pool's parent object is found by its name, the ball template's name followed by the word
    // Pool. If there is no such object the result is empty.
    auto prefab = lb::Resources::Current().LoadTemplate("Prefabs/ExplosiveBombs/Blue");
    EXPECT_TRUE(prefab) << prefab.error();
    std::vector<GameObject*> flying;
    GameObject* parent = prefab ? world().FindGameObject((*prefab)->name() + " Pool") : nullptr;
    if (!parent) return flying;
    for (lb::Transform* child : parent->transform().children())
      if (child->gameObject().activeSelf()) flying.push_back(&child->gameObject());
    return flying;
  }

  // Counts frames of real time: a time scale changes how much game time passes, not how many
  // frames run. Rounding matters because a quotient such as 0.6 / (1/60) may come out slightly
  // under 36 and would lose a frame if truncated.
  static void Seconds(double seconds) { StepFrames(static_cast<int>(std::lround(seconds / kFrame))); }

  // Signed difference of two headings, in (-180, 180].
  static float HeadingOffset(float heading, float reference) { return lb::Mathf::DeltaAngle(reference, heading); }
};

// Where a body launched at `start` with velocity v is after τ seconds of free flight.
Vec3 Ballistic(Vec3 start, Vec3 v, Vec3 g, float tau) { return start + v * tau + g * (0.5f * tau * tau); }

// Failures here do not stop the test, so one wrong point in a loop still leaves the rest of the
// path to be compared.
void ExpectNear(Vec3 actual, Vec3 expected, float tolerance, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// --- creation -------------------------------------------------------------------------------

TEST_F(CannonTest, StartsIdleWithMiddlePowerAndAFullPoolOfItsOwnColour) {
  CanonController& cannon = BlueCannon();

  // The middle of the power range: (250 + 1000) / 2 = 625.
  EXPECT_FLOAT_EQ(cannon.CurrentFirePower(), 625.0f);
  EXPECT_TRUE(cannon.CanFire());
  EXPECT_FALSE(cannon.Active());
  EXPECT_TRUE(cannon.IsGrounded());
  ASSERT_NE(cannon.CharacterPosition(), nullptr);
  EXPECT_EQ(cannon.CharacterPosition()->gameObject().name(), "CharacterPosition");
  ASSERT_NE(cannon.VirtualCamera(), nullptr);
  // The resting priority. Activate raises it to 1000, and the release brings it back to -1.
  EXPECT_EQ(cannon.VirtualCamera()->priority(), -1);
  const lb::Transform* muzzle = cannon.transform().Find("Barrel/Muzzle");
  ASSERT_NE(muzzle, nullptr);
  // The muzzle is raised by 30 degrees, so its forward has y = 0.5 and z of about 0.87.
  EXPECT_GT(muzzle->forward().y, 0.4f);  // aims up and ahead
  EXPECT_GT(muzzle->forward().z, 0.8f);

  ASSERT_NE(cannon.CanonBallPool(), nullptr);
  const PooledObjectQueue& balls = cannon.CanonBallPool()->ObjectPool();
  // The pool is filled when the cannon is created, before the first shot, and the waiting balls
  // are inactive.
  ASSERT_EQ(balls.size(), 10u);
  for (std::size_t i = 0; i < balls.size(); ++i) {
    ASSERT_NE(balls[i]->GetComponent<ColorType>(), nullptr);
    EXPECT_EQ(balls[i]->GetComponent<ColorType>()->Value(), ColorObj::Blue);
    EXPECT_FALSE(balls[i]->activeSelf());
  }
}

class CannonColourTest : public CannonTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(CannonColourTest, EachColoursCannonFiresBallsOfItsColour) {
  const std::string colour = GetParam();
  CanonController& cannon = LoadCannon(R"({"template": "Prefabs/Cannons/)" + colour + R"("})");
  const auto expected = ColorObjFromString(colour);

  ASSERT_NE(cannon.GetComponent<ColorType>(), nullptr);
  EXPECT_EQ(cannon.GetComponent<ColorType>()->Value(), expected);
  ASSERT_NE(cannon.CanonBallPool(), nullptr);
  // The front of the queue is the ball the next shot would take.
  const GameObject* ball = cannon.CanonBallPool()->ObjectPool().front();
  ASSERT_NE(ball->GetComponent<ColorType>(), nullptr);
  EXPECT_EQ(ball->GetComponent<ColorType>()->Value(), expected);
}

// None is a colour like the others here: its cannon has a ColorType and gets a pool. The next test
// covers a cannon with no ColorType at all, which gets none.
INSTANTIATE_TEST_SUITE_P(Colours, CannonColourTest, ::testing::Values("Blue", "Green", "Pink", "Purple", "None"));

TEST_F(CannonTest, CannonWithoutColourReportsItAndNeverFires) {
  lb::LogCapture log;
  GameObject& bare = world().CreateGameObject("Bare");
  CanonController& cannon = bare.AddComponent<CanonController>();

  // The error is there as soon as the component has been added, without a frame having run.
  EXPECT_TRUE(log.Contains(lb::LogLevel::Error, "no colour"));
  EXPECT_EQ(cannon.CanonBallPool(), nullptr);
  EXPECT_FALSE(cannon.Fire());
  cannon.Move(Vec3{1, 1, 0});  // no fire point, camera or preview: nothing to crash on
  // Taking over still completes after its delay: with no camera, line or pool the cannon becomes
  // active all the same.
  cannon.Activate();
  Seconds(1.0);
  EXPECT_TRUE(cannon.Active());
}

// --- aim and power --------------------------------------------------------------------------

struct PowerCase {
  const char* name;
  // Also scales the power rate, not just the turning: the power changes by 5 times this value per
  // second at full stick.
  float rotationSpeed;
  float stick;
  double seconds;
  float expected;
};

class CannonPowerTest : public CannonTest, public ::testing::WithParamInterface<PowerCase> {};

// The cannon is not taken over here; Move changes the power of an idle cannon as well. The power
// starts from the middle value, 625.
TEST_P(CannonPowerTest, StickMovesThePowerWithinItsRange) {
  const PowerCase& c = GetParam();
  CanonController& cannon =
      BlueCannon(R"({"CanonController": {"rotationSpeed": )" + std::to_string(c.rotationSpeed) + "}}");
  Operate(cannon).stick = Vec3{0.0f, c.stick, 0.0f};

  Seconds(c.seconds);

  EXPECT_NEAR(cannon.CurrentFirePower(), c.expected, 1e-2f);
}

// At speed 1 a full stick adds 5 in a second, and half a stick needs two seconds for the same 630.
// At speed 100 the rate is 500 a second, so 625 would reach 1125 or 125 and must stop at 1000 or
// 250.
INSTANTIATE_TEST_SUITE_P(Cases, CannonPowerTest,
                         ::testing::Values(PowerCase{"FullUpForASecond", 1.0f, 1.0f, 1.0, 630.0f},
                                           PowerCase{"FullDownForASecond", 1.0f, -1.0f, 1.0, 620.0f},
                                           PowerCase{"HalfUpForTwoSeconds", 1.0f, 0.5f, 2.0, 630.0f},
                                           PowerCase{"FastUpStopsAtTheTop", 100.0f, 1.0f, 1.0, 1000.0f},
                                           PowerCase{"FastDownStopsAtTheBottom", 100.0f, -1.0f, 1.0, 250.0f}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

struct BarrelCase {
  const char* name;
  float stick;          // held for a second at a fast power rate
  float raisedDegrees;  // the barrel's elevation over the muzzle's
};

class CannonBarrelTest : public CannonTest, public ::testing::WithParamInterface<BarrelCase> {};

// The barrel shows the power; the muzzle, and with it every shot, keeps the cannon's own aim.
TEST_P(CannonBarrelTest, BarrelTiltsWithThePowerWhileTheMuzzleKeepsItsAim) {
  const BarrelCase& c = GetParam();
  CanonController& cannon = BlueCannon(R"({"CanonController": {"rotationSpeed": 100}})");
  Operate(cannon).stick = Vec3{0.0f, c.stick, 0.0f};
  const lb::Transform* barrel = cannon.transform().Find("Barrel/Tilt");
  ASSERT_NE(barrel, nullptr);
  // Gives the angle above the horizon in degrees from the y of the unit forward vector: 0.5 gives
  // 30. It ignores the heading.
  auto elevation = [](const lb::Transform& t) { return std::asin(t.forward().y) * lb::Mathf::Rad2Deg; };

  Seconds(1.0);

  EXPECT_NEAR(elevation(*cannon.firePoint), 30.0f, 0.01f);
  // The tilt is measured against the muzzle, so at top power the barrel stands at 40 degrees while
  // the muzzle remains at 30.
  EXPECT_NEAR(elevation(*barrel) - elevation(*cannon.firePoint), c.raisedDegrees, 0.05f);
}

// The fast rate of 500 a second covers the 375 units from the middle to either end within the
// second, so the outer cases are measured at the very limits of the range.
INSTANTIATE_TEST_SUITE_P(Cases, CannonBarrelTest,
                         ::testing::Values(BarrelCase{"MiddlePowerLiesAlongTheMuzzle", 0.0f, 0.0f},
                                           BarrelCase{"TopPowerRaisesIt", 1.0f, 10.0f},
                                           BarrelCase{"BottomPowerLowersIt", -1.0f, -10.0f}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// The limit is the half-width of the arc on either side of the initial heading: a heading of 90
// with a limit of 30 allows 60 to 120.
struct AimCase {
  const char* name;
  float initialHeading;
  float rotationLimit;
  bool bot;    // aimed at a world direction instead of by the stick
  Vec3 input;  // stick, or the direction to aim at
  double seconds;
  float expectedOffset;  // from the initial heading, degrees
};

class CannonAimTest : public CannonTest, public ::testing::WithParamInterface<AimCase> {};

TEST_P(CannonAimTest, TurnsAtItsRateAndStaysWithinTheArc) {
  const AimCase& c = GetParam();
  CanonController& cannon =
      LoadCannon(R"({"template": "Prefabs/Cannons/Blue", "rotation": [0, )" + std::to_string(c.initialHeading) +
                 R"(, 0], "overrides": {"": {"CanonController": {"rotationSpeed": 90, "rotationLimit": )" +
                 std::to_string(c.rotationLimit) + "}}}}");
  CannonOperator& driver = Operate(cannon);
  (c.bot ? driver.aim : driver.stick) = c.input;

  // Checked after every frame and not just at the end, so a turn that overshoots the arc and
  // swings back, or a brief tilt, is caught too.
  for (int frame = 0; frame < std::lround(c.seconds / kFrame); ++frame) {
    StepFrames(1);
    const Vec3 euler = cannon.transform().localEulerAngles();
    ASSERT_LE(std::fabs(HeadingOffset(euler.y, c.initialHeading)), c.rotationLimit + 1e-3f) << "frame " << frame;
    ASSERT_NEAR(HeadingOffset(euler.x, 0.0f), 0.0f, 1e-3f);
    ASSERT_NEAR(HeadingOffset(euler.z, 0.0f), 0.0f, 1e-3f);
  }

  const float heading = cannon.transform().localEulerAngles().y;
  EXPECT_NEAR(HeadingOffset(heading, c.initialHeading), c.expectedOffset, 0.05f);
  // The heading is read back in the range from 0 up to 360, so a turn of 60 degrees to the left
  // appears as 300. That is why the comparisons go through HeadingOffset.
  EXPECT_GE(heading, 0.0f);
  EXPECT_LT(heading, 360.0f);
}

// The rate is 90 degrees a second: half a second gives 45, and half a stick needs a full second
// for it. The bot's direction (1, 0, 1) is a heading of 45 and can be reached, while (1, 0, 0) is
// 90 and ends at the 60 degree limit.
INSTANTIATE_TEST_SUITE_P(
    Cases, CannonAimTest,
    ::testing::Values(AimCase{"StickRightTurnsRight", 0, 60, false, {1, 0, 0}, 0.5, 45},
                      AimCase{"StickRightStopsAtTheLimit", 0, 60, false, {1, 0, 0}, 2.0, 60},
                      AimCase{"StickLeftStopsAtThreeHundred", 0, 60, false, {-1, 0, 0}, 2.0, -60},
                      AimCase{"HalfStickTurnsAtHalfRate", 0, 60, false, {-0.5f, 0, 0}, 1.0, -45},
                      AimCase{"ArcCentredOnTheInitialHeading", 90, 30, false, {1, 0, 0}, 2.0, 30},
                      AimCase{"ArcCentredOnTheInitialHeadingLeft", 90, 30, false, {-1, 0, 0}, 2.0, -30},
                      AimCase{"BotTurnsTowardsItsTarget", 0, 60, true, {1, 0, 1}, 2.0, 45},
                      AimCase{"BotTurnIsRateLimited", 0, 60, true, {1, 0, 0}, 0.5, 45},
                      AimCase{"BotTargetBeyondTheArcIsClamped", 0, 60, true, {1, 0, 0}, 2.0, 60}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// Part of each turn towards a raised target goes into the tilt that is then taken out again,
// so the heading creeps towards the target's but the cannon never tilts.
TEST_F(CannonTest, BotAimAtARaisedTargetTurnsOnlyAboutTheUpAxis) {
  CanonController& cannon = BlueCannon(R"({"CanonController": {"rotationSpeed": 90}})");
  // Seen from above this points 45 degrees to the left, but it rises by about 65 degrees, so much
  // of the turn would go into pitch.
  Operate(cannon).aim = Vec3{-1.0f, 3.0f, 1.0f};

  float previous = 0.0f;
  for (int frame = 0; frame < 120; ++frame) {
    StepFrames(1);
    const Vec3 euler = cannon.transform().localEulerAngles();
    ASSERT_NEAR(HeadingOffset(euler.x, 0.0f), 0.0f, 1e-3f);
    ASSERT_NEAR(HeadingOffset(euler.z, 0.0f), 0.0f, 1e-3f);
    const float heading = HeadingOffset(euler.y, 0.0f);
    // The heading may move only to the left, apart from float noise, and the next check keeps it
    // from passing the target's 45 degrees.
    ASSERT_LE(heading, previous + 1e-4f) << "frame " << frame;
    ASSERT_GE(heading, -45.0f - 1e-3f) << "frame " << frame;
    previous = heading;
  }
  // Slower than towards a level target, which would be reached in half a second at this rate;
  // after two seconds at least 20 degrees must be done.
  EXPECT_LT(previous, -20.0f);
}

// --- shots ----------------------------------------------------------------------------------

TEST_F(CannonTest, FirstFireSucceedsAndASecondInTheSameFrameDoesNot) {
  CanonController& cannon = BlueCannon();
  StepFrames(1);

  // The first shot needs no wait. The refused second one must leave the pool alone, so nine of the
  // ten balls remain.
  EXPECT_TRUE(cannon.Fire());
  EXPECT_FALSE(cannon.Fire());
  EXPECT_EQ(cannon.CanonBallPool()->ObjectPool().size(), 9u);
}

TEST_F(CannonTest, FiresOnTheFrameOfTheTakeOverBeforeItIsActive) {
  CanonController& cannon = BlueCannon();
  StepFrames(1);

  cannon.Activate();
  // Readiness to fire does not depend on the hand-over: the cannon is still waiting out its half
  // second and shoots anyway.
  EXPECT_FALSE(cannon.Active());
  EXPECT_TRUE(cannon.Fire());
}

class CannonCadenceTest : public CannonTest, public ::testing::WithParamInterface<double> {};

// The delay of 0.5 s is counted in game time, so at double speed twice as many shots leave in the
// same real time.
TEST_P(CannonCadenceTest, ShotsLeaveOncePerFireDelayOfGameTime) {
  const double timeScale = GetParam();
  world().time().set_timeScale(timeScale);
  CanonController& cannon = BlueCannon();
  CannonOperator& driver = Operate(cannon);
  driver.fire = true;

  Seconds(3.0);

  // A shot can leave only when a frame runs, so each gap may exceed the delay by up to one frame,
  // and a frame is longer in game time when the scale is higher.
  const float frameOfGameTime = static_cast<float>(kFrame * timeScale);
  // One shot at the start plus one for each delay that fits: 7 at normal speed, 4 at half speed
  // and 13 at double speed. One fewer is accepted, because small overshoots add up and can push
  // the last shot past the end.
  const int expectedShots = static_cast<int>(3.0 * timeScale / 0.5) + 1;
  ASSERT_GE(driver.shotTimes.size(), static_cast<std::size_t>(expectedShots - 1));
  EXPECT_LE(driver.shotTimes.size(), static_cast<std::size_t>(expectedShots));
  for (std::size_t i = 1; i < driver.shotTimes.size(); ++i) {
    const float gap = driver.shotTimes[i] - driver.shotTimes[i - 1];
    EXPECT_GE(gap, 0.5f - 1e-4f) << "shot " << i;
    EXPECT_LE(gap, 0.5f + frameOfGameTime + 1e-4f) << "shot " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(TimeScales, CannonCadenceTest, ::testing::Values(1.0, 0.5, 2.0));

TEST_F(CannonTest, FrozenGameTimeAllowsNoSecondShot) {
  CanonController& cannon = BlueCannon();
  StepFrames(1);
  // With the scale at zero the frames go on but game time stands still, so the first shot is
  // allowed and the delay after it does not run out.
  world().time().set_timeScale(0.0);
  CannonOperator& driver = Operate(cannon);
  driver.fire = true;

  Seconds(2.0);

  EXPECT_EQ(driver.shotTimes.size(), 1u);
}

struct BallCase {
  const char* name;
  float cannonScale;
  float expectedBallScale;
};

class CannonBallTest : public CannonTest, public ::testing::WithParamInterface<BallCase> {};

TEST_P(CannonBallTest, ShotTakesOneBallToTheMuzzleAtTwiceTheCannonsScale) {
  const BallCase& c = GetParam();
  const std::string scale = std::to_string(c.cannonScale);
  // An offset, a turn and a scale together make any mix-up of local and world values show in the
  // ball's position or rotation.
  CanonController& cannon =
      LoadCannon(R"({"template": "Prefabs/Cannons/Blue", "position": [3, 0, -2], "rotation": [0, 30, 0], "scale": [)" +
                 scale + "," + scale + "," + scale + "]}");
  StepFrames(1);
  // Must be read before the shot, because Fire takes this ball out of the queue.
  GameObject* next = cannon.CanonBallPool()->ObjectPool().front();

  ASSERT_TRUE(cannon.Fire());

  ASSERT_NE(next, nullptr);
  EXPECT_TRUE(next->activeInHierarchy());
  EXPECT_EQ(cannon.CanonBallPool()->ObjectPool().size(), 9u);
  const lb::Transform* muzzle = cannon.transform().Find("Barrel/Muzzle");
  ASSERT_NE(muzzle, nullptr);
  ExpectNear(next->transform().position(), muzzle->position(), 1e-4f, "position");
  EXPECT_LT(lb::Quat::Angle(next->transform().rotation(), muzzle->rotation()), 1e-2f);
  // The ball gets twice the cannon's scale, so a cannon of 1.5 fires a ball of 3.
  ExpectNear(next->transform().localScale(), Vec3::one * c.expectedBallScale, 1e-5f, "scale");
}

INSTANTIATE_TEST_SUITE_P(Cases, CannonBallTest,
                         ::testing::Values(BallCase{"UnitCannon", 1.0f, 2.0f}, BallCase{"LargerCannon", 1.5f, 3.0f}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(CannonTest, EachShotReturnsItsBallToThePoolExactlyOnce) {
  // Two balls and no delay let the twelve shots reuse each ball six times, so a ball lost or
  // returned twice would soon show.
  CanonController& cannon = BlueCannon(R"({"CanonController": {"poolSize": 2, "fireDelay": 0}})");
  // A reference to the live queue, not a copy, so the later checks see it change with each shot
  // and return.
  const PooledObjectQueue& idle = cannon.CanonBallPool()->ObjectPool();
  StepFrames(1);

  for (int shot = 0; shot < 12; ++shot) {
    GameObject* ball = idle.front();
    ASSERT_TRUE(cannon.Fire()) << "shot " << shot;
    StepFrames(1);
    ASSERT_TRUE(ball->activeSelf());
    // The flight ends as a bomb's does: its object is deactivated.
    ball->SetActive(false);

    // The size alone would not reveal a ball queued twice, since two entries could be the same
    // object. The set counts different balls.
    std::set<GameObject*> distinct;
    for (std::size_t i = 0; i < idle.size(); ++i) distinct.insert(idle[i]);
    ASSERT_EQ(idle.size(), 2u) << "shot " << shot;
    ASSERT_EQ(distinct.size(), 2u) << "shot " << shot;
    EXPECT_EQ(idle[1], ball) << "shot " << shot;  // back at the end of the queue
  }
}

TEST_F(CannonTest, BallsInFlightBeyondThePoolAreMadeOnDemandAndAllComeBack) {
  CanonController& cannon = BlueCannon(R"({"CanonController": {"poolSize": 1, "fireDelay": 0}})");
  const PooledObjectQueue& idle = cannon.CanonBallPool()->ObjectPool();
  StepFrames(1);

  for (int shot = 0; shot < 3; ++shot) {
    ASSERT_TRUE(cannon.Fire());
    StepFrames(1);
  }
  // One ball came from the pool and the other two were created for their shots, so nothing is
  // waiting.
  EXPECT_TRUE(idle.empty());

  // Collected into a list of its own before any ball is switched off, since the search returns
  // active balls only. The extra balls join the pool afterwards, which grows from one to three.
  std::vector<GameObject*> flying = BallsInFlight();
  ASSERT_EQ(flying.size(), 3u);
  for (GameObject* ball : flying) ball->SetActive(false);
  const std::set<GameObject*> distinct{idle[0], idle[1], idle[2]};
  EXPECT_EQ(idle.size(), 3u);
  EXPECT_EQ(distinct.size(), 3u);
}

TEST_F(CannonTest, ReturnedBallHasNoTweensLeft) {
  CanonController& cannon = BlueCannon();
  StepFrames(1);
  GameObject* ball = cannon.CanonBallPool()->ObjectPool().front();
  ASSERT_TRUE(cannon.Fire());
  // The tween lasts a second and just one frame passes, so it is still running when the ball goes
  // back. If it survived, it would go on shrinking the ball during its next flight.
  lb::Tweens(lb::World::Current()).Scale(ball->transform(), 0.0f, 1.0);
  StepFrames(1);

  ball->SetActive(false);

  EXPECT_FALSE(lb::Tweens(lb::World::Current()).IsTweening(ball->transform()));
}

// The whole flight with the game's own bomb: it lands, times out and comes back.
TEST_F(CannonTest, BallThatOnlyTouchesGroundComesBackAfterTheBombsTimer) {
  // The ground's top is at y = 0 and it reaches from z = -20 to 40.
  Box(Vec3{0.0f, 0.0f, 10.0f}, Vec3{30.0f, 1.0f, 60.0f}, "Ground");
  CanonController& cannon = BlueCannon();
  StepFrames(1);
  GameObject* ball = cannon.CanonBallPool()->ObjectPool().front();
  ASSERT_TRUE(cannon.Fire());

  Seconds(4.0);
  EXPECT_TRUE(ball->activeSelf());
  EXPECT_EQ(cannon.CanonBallPool()->ObjectPool().size(), 9u);
  Seconds(4.0);  // landed within the first two seconds; 5.1 s later it is gone

  EXPECT_FALSE(ball->activeSelf());
  EXPECT_EQ(cannon.CanonBallPool()->ObjectPool().size(), 10u);
  // Index 9 is the end of the full queue, behind the nine balls that have waited since the start.
  EXPECT_EQ(cannon.CanonBallPool()->ObjectPool()[9], ball);
}

// --- flight path preview ---------------------------------------------------------------------

class TrajectoryTest : public CannonTest {
 protected:
  // The preview stands alone here, without a cannon, so the line renderer has to be assigned by
  // hand.
  void SetUp() override {
    CannonTest::SetUp();
    GameObject& object = world().CreateGameObject("Preview");
    line_ = &object.AddComponent<lb::LineRenderer>();
    preview_ = &object.AddComponent<DrawTrajectory>();
    preview_->lineRenderer = line_;
  }

  // Returns a copy, so the points stay as they were when the preview is updated again.
  std::vector<Vec3> Drawn() const { return {line_->positions().begin(), line_->positions().end()}; }

  lb::LineRenderer* line_ = nullptr;
  DrawTrajectory* preview_ = nullptr;
};

TEST_F(TrajectoryTest, FortyFiveDegreeShotAtDefaultPowerGivesTheKnownPoints) {
  // 441.942 on both axes is a power of 625 at 45 degrees. Over one step of 0.02 s at mass 1 it
  // gives 8.839 m/s each way, so the shot is back at launch height after 2 × 8.839 / 9.81 = 1.802
  // s. The line covers twice that time in 20 parts of 0.1802 s, which puts point 1 at z = 1.593
  // and point 10 at y = 0.
  preview_->UpdateTrajectory(Vec3{0.0f, 441.942f, 441.942f}, 1.0f, Vec3::zero);

  const std::vector<Vec3> points = Drawn();
  // The start is one of the points, so 20 segments give points 0 to 19 and the line ends one part
  // short of twice the flight time.
  ASSERT_EQ(points.size(), 20u);
  ExpectNear(points[0], Vec3::zero, 1e-6f, "start");
  ExpectNear(points[1], Vec3{0.0f, 1.434f, 1.593f}, 2e-3f, "point 1");
  ExpectNear(points[2], Vec3{0.0f, 2.548f, 3.186f}, 2e-3f, "point 2");
  ExpectNear(points[10], Vec3{0.0f, 0.0f, 15.928f}, 2e-3f, "point 10: back at launch height");
  ExpectNear(points[19], Vec3{0.0f, -27.236f, 30.263f}, 5e-3f, "point 19");
  EXPECT_EQ(preview_->LinePoints().size(), 20u);
}

struct PreviewCase {
  const char* name;
  Vec3 force;
  int segments;
  Vec3 gravity;
  std::size_t expectedPoints;
};

class TrajectoryCaseTest : public TrajectoryTest, public ::testing::WithParamInterface<PreviewCase> {};

// Every point lies on the ordinary flight path, τ = -T·i after the launch.
TEST_P(TrajectoryCaseTest, PointsFollowTheFlightAtEqualSteps) {
  const PreviewCase& c = GetParam();
  lb::Physics::set_gravity(c.gravity);
  preview_->lineSegmentCount = c.segments;
  // Away from the origin, so a path that forgot to add the start position would not match.
  const Vec3 start{1.0f, 2.0f, 3.0f};

  preview_->UpdateTrajectory(c.force, 1.0f, start);

  const std::vector<Vec3> points = Drawn();
  ASSERT_EQ(points.size(), c.expectedPoints);
  ExpectNear(points[0], start, 1e-6f, "start");
  // The force acts for one physics step on a mass of 1, so (0, 300, 400) becomes 6 m/s up and 8
  // m/s ahead.
  const Vec3 v = c.force * world().time().fixedDeltaTime();
  // For 6 m/s up and 20 segments this is 0.122 s. A level shot gives 0, so all points coincide at
  // the start; a downward shot gives a negative step and the path runs back in time. In the rows
  // that expect one point the loop below is not entered, so a step without a finite value is not
  // used.
  const float step = -2.0f * (2.0f * v.y / c.gravity.y) / static_cast<float>(c.segments);
  for (std::size_t i = 1; i < points.size(); ++i)
    ExpectNear(points[i], Ballistic(start, v, c.gravity, step * static_cast<float>(i)), 1e-3f,
               "point " + std::to_string(i));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TrajectoryCaseTest,
    ::testing::Values(PreviewCase{"Upwards", {0, 300, 400}, 20, {0, -9.81f, 0}, 20},
                      PreviewCase{"LevelMuzzleStaysAtTheStart", {0, 0, 500}, 20, {0, -9.81f, 0}, 20},
                      PreviewCase{"DownwardsRunsBackwardsAndUp", {100, -200, 300}, 20, {0, -9.81f, 0}, 20},
                      PreviewCase{"StrongerGravity", {0, 300, 400}, 12, {0, -20, 0}, 12},
                      PreviewCase{"OneSegmentIsTheStartAlone", {0, 300, 400}, 1, {0, -9.81f, 0}, 1},
                      PreviewCase{"NoSegmentsIsTheStartAlone", {0, 300, 400}, 0, {0, -9.81f, 0}, 1},
                      // Without vertical gravity the time step has no finite value.
                      PreviewCase{"NoGravityIsTheStartAlone", {0, 300, 400}, 20, {0, 0, 0}, 1}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// The launch speed is force times step divided by mass, which has no finite value here, so the
// preview falls back to the start point.
TEST_F(TrajectoryTest, ZeroMassDrawsTheStartAlone) {
  preview_->UpdateTrajectory(Vec3{0.0f, 300.0f, 400.0f}, 0.0f, Vec3::zero);
  EXPECT_EQ(Drawn().size(), 1u);
}

TEST_F(TrajectoryTest, GroundCutsTheLineWhereThePathMeetsIt) {
  Box(Vec3{0.0f, -1.0f, 10.0f}, Vec3{20.0f, 1.0f, 40.0f}, "Ground");

  preview_->UpdateTrajectory(Vec3{0.0f, 441.942f, 441.942f}, 1.0f, Vec3::zero);

  const std::vector<Vec3> points = Drawn();
  // Points 0 to 10 lie at or above launch height and point 11 would be at about y = -1.75, so the
  // path meets the ground between them. The hit takes the place of point 11, and the rest is left
  // out.
  ASSERT_GT(points.size(), 11u);
  ASSERT_LT(points.size(), 20u);
  EXPECT_NEAR(points.back().y, -1.0f, 1e-3f);  // on the ground's top face
  EXPECT_GT(points[points.size() - 2].y, -1.0f);
}

TEST_F(TrajectoryTest, GroundRightInFrontOfTheMuzzleLeavesTwoPoints) {
  Box(Vec3{0.0f, 5.0f, 0.75f}, Vec3{20.0f, 10.0f, 0.5f}, "Ground");  // a wall from z 0.5 to 1

  // The first part of the path would end at z = 1.593, behind the wall. The line must stop at the
  // wall's front face instead, which leaves the start and the hit.
  preview_->UpdateTrajectory(Vec3{0.0f, 441.942f, 441.942f}, 1.0f, Vec3::zero);

  const std::vector<Vec3> points = Drawn();
  ASSERT_EQ(points.size(), 2u);
  ExpectNear(points[0], Vec3::zero, 1e-6f, "muzzle");
  EXPECT_NEAR(points[1].z, 0.5f, 1e-3f);
}

TEST_F(TrajectoryTest, OnlyTheGroundLayerStopsTheLine) {
  // The path really passes through both walls: its highest point is y = 3.98 near z = 8, just
  // under this wall's top at 4, and it crosses the second one lower down.
  Box(Vec3{0.0f, 4.0f, 8.0f}, Vec3{20.0f, 8.0f, 1.0f}, "Destructible");
  Box(Vec3{0.0f, 4.0f, 12.0f}, Vec3{20.0f, 8.0f, 1.0f}, "Default");

  preview_->UpdateTrajectory(Vec3{0.0f, 441.942f, 441.942f}, 1.0f, Vec3::zero);

  EXPECT_EQ(Drawn().size(), 20u);
}

TEST_F(TrajectoryTest, HideLineEmptiesTheRenderer) {
  preview_->UpdateTrajectory(Vec3{0.0f, 300.0f, 400.0f}, 1.0f, Vec3::zero);
  preview_->HideLine();
  EXPECT_EQ(line_->positionCount(), 0);
}

// --- the preview against a real shot ----------------------------------------------------------

struct FlightCase {
  const char* name;
  Vec3 gravity;
  double physicsStep;
  float power;
};

class CannonFlightTest : public CannonTest, public ::testing::WithParamInterface<FlightCase> {};

TEST_P(CannonFlightTest, PreviewMatchesTheFlightOfTheFiredBall) {
  const FlightCase& c = GetParam();
  lb::Physics::set_gravity(c.gravity);
  world().time().set_fixedDeltaTime(c.physicsStep);
  // Equal ends of the power range pin the power to the case's value.
  CanonController& cannon = BlueCannon(R"({"CanonController": {"powerRange": [)" + std::to_string(c.power) + "," +
                                       std::to_string(c.power) + "]}}");
  cannon.Activate();
  Seconds(0.6);
  ASSERT_TRUE(cannon.Active());
  // Copied before the shot, since the cannon keeps redrawing its line while it is active.
  const std::vector<Vec3> predicted(cannon.GetComponent<lb::LineRenderer>()->positions().begin(),
                                    cannon.GetComponent<lb::LineRenderer>()->positions().end());
  ASSERT_EQ(predicted.size(), 20u);  // nothing to land on

  GameObject* ball = cannon.CanonBallPool()->ObjectPool().front();
  auto* body = ball->GetComponent<lb::Rigidbody>();
  ASSERT_NE(body, nullptr);
  // Set up after the last frame before the shot, so no sample is taken while the ball still waits
  // in the pool.
  auto& recorder = world().CreateGameObject("Recorder").AddComponent<FlightRecorder>();
  recorder.body = body;
  recorder.positions.reserve(1000);
  recorder.velocities.reserve(1000);
  ASSERT_TRUE(cannon.Fire());
  Seconds(4.0);
  ASSERT_GT(recorder.positions.size(), 100u);

  const float dt = static_cast<float>(c.physicsStep);
  const Vec3 muzzleForward = cannon.transform().Find("Barrel/Muzzle")->forward();
  // The same rule as the preview's: the power acts for one physics step, so a step half as long
  // also halves the launch speed.
  const Vec3 launch = muzzleForward * (c.power * dt / body->mass());
  // After the first step the ball moves at the launch velocity plus one step of gravity.
  ExpectNear(recorder.velocities[1], launch + c.gravity * dt, 1e-3f, "velocity after one step");
  ExpectNear(recorder.positions[0], predicted[0], 1e-4f, "leaves at the line's start");

  // The line's points are equal steps in time; the flight is sampled every physics step.
  const float tau = 2.0f * (2.0f * launch.y / -c.gravity.y) / 20.0f;
  for (std::size_t i = 1; i < predicted.size(); ++i) {
    // The point's time counted in physics steps. A value of 6.4, for example, is compared with a
    // spot 40 % of the way from sample 6 to sample 7.
    const float at = tau * static_cast<float>(i) / dt;
    const auto k = static_cast<std::size_t>(at);
    // Sample k + 1 is needed for the interpolation, so the recorded flight must reach past the
    // point.
    ASSERT_LT(k + 1, recorder.positions.size());
    const Vec3 flown =
        Vec3::LerpUnclamped(recorder.positions[k], recorder.positions[k + 1], at - static_cast<float>(k));
    // Stepped integration trails the exact parabola by half a step of gravity per second flown.
    const float tolerance = 0.5f * std::fabs(c.gravity.y) * dt * tau * static_cast<float>(i) + 0.02f;
    ExpectNear(flown, predicted[i], tolerance, "point " + std::to_string(i));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, CannonFlightTest,
                         ::testing::Values(FlightCase{"DefaultWorld", {0, -9.81f, 0}, 0.02, 625},
                                           FlightCase{"StrongGravityHighPower", {0, -20, 0}, 0.02, 1000},
                                           FlightCase{"FinePhysicsStep", {0, -9.81f, 0}, 0.01, 800}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// --- taking over and releasing ---------------------------------------------------------------

class CannonHandOverTest : public CannonTest, public ::testing::WithParamInterface<double> {};

// The scales include 0 and 3 because the hand-over runs on real time: it must complete while the
// game is frozen and must not come sooner when the game runs fast.
TEST_P(CannonHandOverTest, CameraAndPathChangeHalfARealSecondAfterTheCall) {
  world().time().set_timeScale(GetParam());
  CanonController& cannon = BlueCannon();
  const auto* line = cannon.GetComponent<lb::LineRenderer>();
  StepFrames(1);

  cannon.Activate();
  // The camera changes at once, while control and the path follow half a second later. The waits
  // of 0.4 and 0.2 s enclose that moment.
  EXPECT_EQ(cannon.VirtualCamera()->priority(), 1000);
  Seconds(0.4);
  EXPECT_FALSE(cannon.Active());
  EXPECT_EQ(line->positionCount(), 0);
  Seconds(0.2);
  EXPECT_TRUE(cannon.Active());
  EXPECT_EQ(line->positionCount(), 20);

  cannon.Deactivate();
  // The release works the other way round: control ends immediately, and the camera and the path
  // stay for half a second.
  EXPECT_FALSE(cannon.Active());
  const std::vector<Vec3> frozen(line->positions().begin(), line->positions().end());
  // Turning the cannon would move the end of the line if the path were still being updated, so an
  // unchanged last point shows that it is frozen.
  cannon.transform().Rotate(Vec3{0.0f, 20.0f, 0.0f});
  Seconds(0.4);
  EXPECT_EQ(cannon.VirtualCamera()->priority(), 1000);
  ASSERT_EQ(line->positionCount(), 20);
  EXPECT_EQ(line->GetPosition(19), frozen[19]);  // shown but no longer updated
  Seconds(0.2);
  EXPECT_EQ(cannon.VirtualCamera()->priority(), -1);
  EXPECT_EQ(line->positionCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(TimeScales, CannonHandOverTest, ::testing::Values(1.0, 0.0, 3.0));

// The two delays run independently. Counted from the release, its second half comes at 0.5 s and
// lowers the camera and hides the path although the cannon was taken over again at 0.3 s. The
// take-over completes at 0.8 s, and the last check looks at 0.9 s.
TEST_F(CannonTest, ReleaseIsNotUndoneByAQuickTakeOver) {
  CanonController& cannon = BlueCannon();
  cannon.Activate();
  Seconds(0.6);

  cannon.Deactivate();
  Seconds(0.3);
  cannon.Activate();
  Seconds(0.3);  // the release's delay ends now

  EXPECT_EQ(cannon.VirtualCamera()->priority(), -1);
  EXPECT_EQ(cannon.GetComponent<lb::LineRenderer>()->positionCount(), 0);
  Seconds(0.3);
  EXPECT_TRUE(cannon.Active());
}

TEST_F(CannonTest, HandOverPendingWhenTheCannonGoesIsDropped) {
  CanonController& cannon = BlueCannon();
  cannon.Activate();
  cannon.Deactivate();
  // Both calls above are still waiting at this point, so the cannon goes with two delayed actions
  // pending.
  lb::Destroy(cannon.gameObject());

  Seconds(1.0);  // the delayed halves find no cannon and do nothing

  EXPECT_EQ(world().FindObjectOfType<CanonController>(), nullptr);
}

TEST_F(CannonTest, BotOperatedCannonShowsNoPathAndLeavesTheCamera) {
  CanonController& cannon = BlueCannon();
  CannonOperator& bot = Operate(cannon);
  // The cannon is worked without Activate, which is what keeps the path hidden and the camera at
  // its resting priority.
  bot.aim = Vec3{1.0f, 0.0f, 1.0f};
  bot.fire = true;

  Seconds(2.0);

  // Two seconds at a delay of 0.5 s leave room for about four or five shots; three are enough to
  // show that firing goes on.
  EXPECT_GE(bot.shotTimes.size(), 3u);
  EXPECT_EQ(cannon.GetComponent<lb::LineRenderer>()->positionCount(), 0);
  EXPECT_EQ(cannon.VirtualCamera()->priority(), -1);
}

// --- steady state ------------------------------------------------------------------------------

TEST_F(CannonTest, OperatingTheCannonAllocatesNothingOnceWarmedUp) {
  Box(Vec3{0.0f, 0.0f, 10.0f}, Vec3{20.0f, 1.0f, 40.0f}, "Ground");
  CanonController& cannon = BlueCannon(R"({"CanonController": {"rotationSpeed": 30}})");
  cannon.Activate();
  CannonOperator& player = Operate(cannon);
  player.stick = Vec3{0.7f, -0.3f, 0.0f};
  // Long enough for the half-second hand-over and for some frames with the path shown, so buffers
  // have reached their working size before anything is counted.
  Seconds(1.0);
  ASSERT_TRUE(cannon.Active());
  ASSERT_GT(cannon.GetComponent<lb::LineRenderer>()->positionCount(), 1);

  // Measures the cannon's own work by calling it directly; the second check counts everything that
  // happens in whole frames.
  EXPECT_NO_ALLOCATIONS(for (int i = 0; i < 30; ++i) {
    cannon.Move(Vec3{0.5f, 0.2f, 0.0f});
    cannon.Update();
  });
  EXPECT_NO_ALLOCATIONS(StepFrames(60));
}

}  // namespace

namespace {

// --- landing marker and the cannon's view ------------------------------------------------------

// The first contact of a body, as the physics reported it.
class FirstContact : public lb::Component {
 public:
  void OnCollisionEnter(const lb::Collision& collision) override {
    // The first point is kept and later bounces are ignored. A report without contacts leaves the
    // field empty, so the next one can still fill it.
    if (!point && collision.contactCount() > 0) point = collision.GetContact(0).point;
  }
  std::optional<Vec3> point;
};

struct LandingCase {
  const char* name;
  float power;
  float heading;  // degrees the stick turns the cannon before the shot
  float groundHeight;
  std::optional<float> wallAt;  // z of a wall of the Destructible layer across the path
};

class LandingMarkerTest : public CannonTest, public ::testing::WithParamInterface<LandingCase> {};

// Compares the marker shown before the shot with the place where physics reports the ball's first
// contact, so the prediction is checked against a real flight and not against its own formula.
TEST_P(LandingMarkerTest, TheMarkerLiesWhereAFiredBallFirstTouches) {
  const LandingCase& c = GetParam();
  Box(Vec3{0.0f, c.groundHeight, 10.0f}, Vec3{80.0f, 1.0f, 120.0f}, "Ground");
  // The wall stands on the ground and rises 6 units above it, half a unit thick on either side of
  // the given z. This layer does not cut the drawn line, yet the marker must stop at it, because a
  // ball does.
  if (c.wallAt) Box(Vec3{0.0f, c.groundHeight + 6.0f, *c.wallAt}, Vec3{40.0f, 6.0f, 1.0f}, "Destructible");
  CanonController& cannon = BlueCannon(R"({"CanonController": {"powerRange": [)" + std::to_string(c.power) + ", " +
                                       std::to_string(c.power) + R"(], "rotationLimit": 90}})");
  cannon.transform().Rotate(Vec3{0.0f, c.heading, 0.0f});
  cannon.Activate();
  Seconds(0.6);
  ASSERT_TRUE(cannon.Active());

  const auto* preview = cannon.GetComponent<DrawTrajectory>();
  const lb::Transform* marker = cannon.transform().Find("LandingMarker");
  ASSERT_NE(marker, nullptr);
  ASSERT_TRUE(preview->LandingPoint());
  EXPECT_TRUE(marker->gameObject().activeInHierarchy());
  // Taken by value before firing, so later updates of the marker do not change what is compared.
  const Vec3 shown = marker->position();

  GameObject* ball = cannon.CanonBallPool()->ObjectPool().front();
  auto& contact = ball->AddComponent<FirstContact>();
  ASSERT_TRUE(cannon.Fire());
  Seconds(3.0);
  ASSERT_TRUE(contact.point) << "the ball touched nothing";
  // Read after the shot, when the ball has been given its scale, to get its radius in world units.
  // The preview follows the ball's centre while a contact lies on its surface, so the two may
  // differ by up to about a radius.
  const float radius = ball->GetComponent<lb::SphereCollider>()->radius() * ball->transform().lossyScale().x;
  EXPECT_LT(Vec3::Distance(shown, *contact.point), radius)
      << "marker " << shown.x << "," << shown.y << "," << shown.z << " contact " << contact.point->x << ","
      << contact.point->y << "," << contact.point->z;
}

INSTANTIATE_TEST_SUITE_P(Shots, LandingMarkerTest,
                         ::testing::Values(LandingCase{"MiddlePower", 625, 0, 0, {}},
                                           LandingCase{"FullPowerTurned", 1000, 40, 0, {}},
                                           LandingCase{"LowPowerLowGround", 300, -25, -4, {}},
                                           LandingCase{"IntoAWall", 800, 0, 0, 14.0f}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(CannonTest, TheMarkerShowsOnlyWithAPathThatMeetsSomething) {
  CanonController& cannon = BlueCannon();
  const lb::Transform* marker = cannon.transform().Find("LandingMarker");
  ASSERT_NE(marker, nullptr);
  EXPECT_FALSE(marker->gameObject().activeSelf());
  cannon.Activate();
  Seconds(0.6);
  // Taking over is not enough: without ground the path meets nothing and the marker stays hidden.
  EXPECT_FALSE(marker->gameObject().activeSelf()) << "nothing to land on";

  GameObject& ground = Box(Vec3{0.0f, 0.0f, 10.0f}, Vec3{40.0f, 1.0f, 60.0f}, "Ground");
  // One frame suffices, because an active cannon works out its path and landing point again as it
  // runs.
  StepFrames(1);
  EXPECT_TRUE(marker->gameObject().activeSelf());
  EXPECT_NEAR(marker->position().y, 0.0f, 0.1f);
  EXPECT_NEAR(Vec3::Dot(marker->up(), Vec3::up), 1.0f, 1e-4f);  // flat on the ground
  (void)ground;

  cannon.Deactivate();
  Seconds(0.6);
  // The landing point is cleared together with the path, so neither the marker nor the camera has
  // an old one to follow.
  EXPECT_FALSE(marker->gameObject().activeSelf());
  EXPECT_FALSE(cannon.GetComponent<DrawTrajectory>()->LandingPoint());
}

struct ViewCase {
  const char* name;
  float power;
  float heading;
};

class CannonViewTest : public CannonTest, public ::testing::WithParamInterface<ViewCase> {};

// A portrait screen, as the game opens.
constexpr lb::Vec2 kScreen{720.0f, 1280.0f};

// Projects the path and the landing point through a camera placed like the cannon's virtual one,
// then checks that all of them are on screen and that the path does not look like a straight line.
TEST_P(CannonViewTest, TheOperatedCannonsCameraSeesTheWholeArcAndItsLanding) {
  const ViewCase& c = GetParam();
  Box(Vec3{0.0f, 0.0f, 10.0f}, Vec3{80.0f, 1.0f, 120.0f}, "Ground");
  CanonController& cannon = BlueCannon(R"({"CanonController": {"powerRange": [)" + std::to_string(c.power) + ", " +
                                       std::to_string(c.power) + R"(], "rotationLimit": 90}})");
  cannon.transform().Rotate(Vec3{0.0f, c.heading, 0.0f});
  cannon.Activate();
  Seconds(2.0);  // taken over, path shown, camera settled
  ASSERT_TRUE(cannon.Active());

  // A camera where the cannon's virtual camera stands.
  const lb::VirtualCamera& view = *cannon.VirtualCamera();
  GameObject& probe = world().CreateGameObject("Probe");
  probe.transform().SetPositionAndRotation(view.position(), view.rotation());
  auto& camera = probe.AddComponent<lb::Camera>();
  camera.fieldOfView = view.fieldOfView;

  const auto* preview = cannon.GetComponent<DrawTrajectory>();
  const std::vector<Vec3>& path = preview->LinePoints();
  ASSERT_GE(path.size(), 5u);
  ASSERT_TRUE(preview->LandingPoint());
  std::vector<Vec3> onScreen;
  for (const Vec3& p : path) onScreen.push_back(camera.WorldToScreenPoint(p, kScreen));
  // Added last, so index i still matches point i of the path and the final entry is the landing.
  // The chord below relies on both.
  onScreen.push_back(camera.WorldToScreenPoint(*preview->LandingPoint(), kScreen));
  for (const Vec3& s : onScreen) {
    // A positive depth means in front of the camera. The check is needed because a point behind it
    // may still project to coordinates inside the screen.
    EXPECT_GT(s.z, 0.0f);
    EXPECT_GE(s.x, 0.0f);
    EXPECT_LE(s.x, kScreen.x);
    EXPECT_GE(s.y, 0.0f);
    EXPECT_LE(s.y, kScreen.y);
  }
  // Seen as an arc: its highest point stands well off the chord from the muzzle to the landing.
  const std::size_t top = static_cast<std::size_t>(
      std::max_element(path.begin(), path.end(), [](Vec3 a, Vec3 b) { return a.y < b.y; }) - path.begin());
  const lb::Vec2 from{onScreen.front().x, onScreen.front().y};
  const lb::Vec2 to{onScreen.back().x, onScreen.back().y};
  const lb::Vec2 apex{onScreen[top].x, onScreen[top].y};
  const lb::Vec2 chord = to - from;
  // The distance of the highest point from the line through muzzle and landing: the cross product
  // divided by the chord's length. For a chord of (0, 600) and an apex 60 pixels to the side it
  // gives 36000 / 600 = 60.
  const float offChord = std::fabs(chord.x * (apex.y - from.y) - chord.y * (apex.x - from.x)) / chord.magnitude();
  // 5 % of the 720 pixel width, so the bulge must be more than 36 pixels.
  EXPECT_GT(offChord, 0.05f * kScreen.x);
}

INSTANTIATE_TEST_SUITE_P(Shots, CannonViewTest,
                         ::testing::Values(ViewCase{"LowPower", 300, 0}, ViewCase{"MiddlePowerTurnedLeft", 625, -50},
                                           ViewCase{"FullPowerTurnedRight", 1000, 50}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// The rivals race in the lanes to the right of the player's cannon; its camera keeps them in view
// while it frames the path, unless the level asks for the path alone.
struct LanesCase {
  const char* name;
  float lanesToRight;  // m; the shipped cannon keeps the next two lanes, 14 m
  bool rivalsInView;
};

class CannonLanesViewTest : public CannonTest, public ::testing::WithParamInterface<LanesCase> {};

TEST_P(CannonLanesViewTest, TheOperatedCannonsCameraShowsTheLanesBesideIt) {
  const LanesCase& c = GetParam();
  Box(Vec3{0.0f, 0.0f, 10.0f}, Vec3{80.0f, 1.0f, 120.0f}, "Ground");
  // Low power keeps the path short, so framing the path alone does not bring the lanes beside the
  // cannon into view by itself.
  CanonController& cannon = BlueCannon(R"({"CanonController": {"powerRange": [300, 300]}})");
  auto* framing = cannon.VirtualCamera()->GetComponent<CannonCamera>();
  ASSERT_NE(framing, nullptr);
  // Set before the take-over, so the camera frames with this value from the start.
  framing->lanesToRight = c.lanesToRight;
  cannon.Activate();
  Seconds(2.0);
  const lb::VirtualCamera& view = *cannon.VirtualCamera();
  GameObject& probe = world().CreateGameObject("Probe");
  probe.transform().SetPositionAndRotation(view.position(), view.rotation());
  auto& camera = probe.AddComponent<lb::Camera>();
  camera.fieldOfView = view.fieldOfView;

  const Vec3 foot = cannon.transform().position();
  const Vec3 rivals = foot + cannon.transform().right() * 14.0f;  // two lanes over, beside the cannon
  auto onScreen = [&](Vec3 p) {
    const Vec3 s = camera.WorldToScreenPoint(p, kScreen);
    return s.z > 0.0f && s.x >= 0.0f && s.x <= kScreen.x && s.y >= 0.0f && s.y <= kScreen.y;
  };
  EXPECT_TRUE(onScreen(foot));
  // Both directions count: with 14 the rivals must be visible, and with 0 they must be outside the
  // screen, which shows that the setting is what brings them in.
  EXPECT_EQ(onScreen(rivals), c.rivalsInView);
}

INSTANTIATE_TEST_SUITE_P(Lanes, CannonLanesViewTest,
                         ::testing::Values(LanesCase{"TwoLanesOver", 14.0f, true},
                                           LanesCase{"ThePathAlone", 0.0f, false}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(CannonTest, TheCameraRestsWhereTheLevelPutItOnceThePathIsGone) {
  Box(Vec3{0.0f, 0.0f, 10.0f}, Vec3{40.0f, 1.0f, 60.0f}, "Ground");
  CanonController& cannon = BlueCannon();
  const lb::Transform& view = cannon.VirtualCamera()->transform();
  // Stored as a local position, so it is compared relative to the camera's parent and not to the
  // world.
  const Vec3 rest = view.localPosition();
  cannon.Activate();
  Seconds(1.5);
  // The camera must first have left its place to frame the path, otherwise the return below would
  // prove nothing.
  EXPECT_GT(Vec3::Distance(view.localPosition(), rest), 0.5f);
  cannon.Deactivate();
  Seconds(0.6);
  // The path goes half a second after the release and this looks a tenth of a second later, so the
  // camera has to be back almost at once.
  EXPECT_LT(Vec3::Distance(view.localPosition(), rest), 1e-4f);
}

}  // namespace

}  // namespace lb::game
