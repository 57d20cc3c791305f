#include <gtest/gtest.h>

#include "AllocationCounter.h"
#include "engine_fixture.h"
#include "platform/animation/AnimationComponents.h"
#include "platform/animation/Animator.h"
#include "platform/animation/ProceduralPose.h"
#include "platform/animation/StateMachineBehaviour.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/scene/GameObject.h"

namespace {

using lb::Animator;
using lb::ProceduralPose;
using lb::Quat;
using lb::Vec3;

// A character playing the game's own controller, with a limb two levels below its animator.
class ProceduralPoseTest : public lb::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    lb::RegisterAnimationComponents(lb::ComponentRegistry::Current());
    world().Service<lb::StateMachineBehaviours>().Register<lb::StateMachineBehaviour>("RandomIdle");
    animator_ = &world().CreateGameObject("Hero").AddComponent<Animator>();
    animator_->set_controllerPath("Animation/Character");
    lb::GameObject& body = world().CreateGameObject("Body");
    body.transform().SetParent(&animator_->transform(), false);
    limb_ = &world().CreateDormantGameObject("Limb");
    limb_->transform().SetParent(&body.transform(), false);
    limb_->transform().set_localRotation(kRest);
    limb_->transform().set_localPosition(kRestPosition);
  }

  ProceduralPose& AddPose() {
    ProceduralPose& pose = limb_->AddComponent<ProceduralPose>();
    return pose;
  }
  void Wake() { world().Awaken(*limb_); }
  // A guard's fall, played until it is held at full weight.
  ProceduralPose& HeldFall() {
    ProceduralPose& pose = AddPose();
    pose.state = "Death";
    pose.holdDegrees = {-80, 0, 0};
    pose.blendSeconds = 0;
    Wake();
    animator_->SetTrigger("Death");
    StepFrames(5);
    EXPECT_FLOAT_EQ(pose.weight(), 1.0f);
    return pose;
  }
  float DegreesOffRest() const { return Quat::Angle(kRest, limb_->transform().localRotation()); }

  static constexpr Vec3 kRestPosition{0.4f, 1.2f, 0.0f};
  static inline const Quat kRest = Quat::Euler(0, 180, 0);
  Animator* animator_ = nullptr;
  lb::GameObject* limb_ = nullptr;
};

struct SwingCase {
  const char* name;
  float velocity;
  float peakDegrees;  // the swing's amplitude at that weight
};

// A run swing: weighted by the speed, played only in the run state, back at rest when it stops.
TEST_F(ProceduralPoseTest, SwingsByItsParameterOnlyInItsState) {
  ProceduralPose& pose = AddPose();
  pose.state = "Run";
  pose.parameter = "Velocity";
  pose.parameterScale = 0.25f;  // full weight from 4 m/s
  pose.swingDegrees = 40;
  pose.cyclesPerSecond = 1;
  pose.bobHeight = 0.1f;
  pose.blendSeconds = 0;
  Wake();
  for (const SwingCase& c :
       {SwingCase{"half speed", 2, 20}, SwingCase{"full speed", 4, 40}, SwingCase{"past full", 9, 40}}) {
    SCOPED_TRACE(c.name);
    animator_->SetFloat("Velocity", c.velocity);
    StepFrames(1);  // the animator enters Run, the pose follows in the same frame
    ASSERT_TRUE(animator_->GetCurrentAnimatorStateInfo(0).IsName("Run"));
    StepFrames(14);  // a quarter cycle in all: the swing at its peak
    EXPECT_NEAR(DegreesOffRest(), c.peakDegrees, 1.5f);
    EXPECT_NEAR(limb_->transform().localPosition().y, kRestPosition.y + 0.1f * c.peakDegrees / 40, 0.01f);

    animator_->SetFloat("Velocity", 0);
    StepFrames(2);
    EXPECT_EQ(limb_->transform().localRotation(), kRest);
    EXPECT_EQ(limb_->transform().localPosition(), kRestPosition);
  }
}

// A guard's fall: eased in over its blend time while its state plays, then held.
TEST_F(ProceduralPoseTest, EasesIntoItsHeldOffsetAndKeepsIt) {
  ProceduralPose& pose = AddPose();
  pose.state = "Death";
  pose.holdDegrees = {-80, 0, 0};
  pose.blendSeconds = 0.4f;
  Wake();
  StepFrames(10);
  EXPECT_EQ(limb_->transform().localRotation(), kRest);

  animator_->SetTrigger("Death");
  StepFrames(12);  // 0.2 s: half way
  EXPECT_NEAR(DegreesOffRest(), 40, 3);
  StepFrames(60);
  const Quat held = kRest * Quat::Euler(-80, 0, 0);  // the offset turns the limb in its own frame
  EXPECT_LT(Quat::Angle(limb_->transform().localRotation(), held), 0.01f);
  EXPECT_FLOAT_EQ(pose.weight(), 1.0f);
}

// The held offset is kept between frames while the weight rests; a new offset still shows.
TEST_F(ProceduralPoseTest, AHeldOffsetChangedAtFullWeightTakesEffect) {
  ProceduralPose& pose = HeldFall();
  for (const Vec3 hold : {Vec3{-30, 0, 0}, Vec3{-30, 0, 1e-3f}}) {
    pose.holdDegrees = hold;
    StepFrames(1);
    // Component by component: Quat's == would pass the thousandth of a degree.
    const Quat shown = limb_->transform().localRotation();
    const Quat expected = (kRest * Quat::Euler(hold)).normalized();
    EXPECT_NEAR(shown.x, expected.x, 1e-6f);
    EXPECT_NEAR(shown.y, expected.y, 1e-6f);
    EXPECT_NEAR(shown.z, expected.z, 1e-6f);
    EXPECT_NEAR(shown.w, expected.w, 1e-6f);
  }
}

// A held pose that no longer changes does not mark the limb and all below it moved every frame,
// yet it still wins over anything else that turns the limb meanwhile.
TEST_F(ProceduralPoseTest, AHeldPoseIsNotWrittenAgainUntilSomethingMovesTheLimb) {
  HeldFall();
  const Quat held = limb_->transform().localRotation();
  limb_->transform().hasChanged = false;
  StepFrames(90);  // whole swings of its (unused) cycle
  EXPECT_FALSE(limb_->transform().hasChanged);

  limb_->transform().set_localRotation(kRest);
  StepFrames(1);
  EXPECT_LT(Quat::Angle(limb_->transform().localRotation(), held), 1e-4f);
  EXPECT_EQ(limb_->transform().localPosition(), kRestPosition);
}

TEST_F(ProceduralPoseTest, LeavesTheObjectAloneWhileAtRestOrWithoutAnAnimator) {
  ProceduralPose& pose = AddPose();
  pose.state = "Dance";
  pose.swingDegrees = 30;
  Wake();
  const Quat elsewhere = Quat::Euler(10, 20, 30);
  limb_->transform().set_localRotation(elsewhere);  // something else owns the pose meanwhile
  StepFrames(30);
  EXPECT_EQ(limb_->transform().localRotation(), elsewhere);

  lb::GameObject& lone = world().CreateDormantGameObject("Lone");
  ProceduralPose& orphan = lone.AddComponent<ProceduralPose>();
  orphan.swingDegrees = 30;
  world().Awaken(lone);
  StepFrames(30);
  EXPECT_EQ(lone.transform().localRotation(), Quat::identity);
}

TEST_F(ProceduralPoseTest, AllocatesNothingOnceSwinging) {
  ProceduralPose& pose = AddPose();
  pose.state = "Run";
  pose.parameter = "Velocity";
  pose.swingDegrees = 40;
  Wake();
  animator_->SetFloat("Velocity", 3);
  StepFrames(30);
  EXPECT_EQ(lb::testing::CountAllocations([] { StepFrames(45); }), 0u);
  EXPECT_NEAR(DegreesOffRest(), 40, 1);  // a swing and a quarter in: at its peak
}

}  // namespace
