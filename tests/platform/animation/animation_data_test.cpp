/*
 * Checks how Animator components and their controllers come to life from data, both through scene
 * text and through an asset path. Good data must reach the component's fields and drive a state
 * change. Bad data takes two routes: a scene that names a missing controller fails to load as a
 * whole, whereas a broken asset set by path is logged and leaves the animator without a
 * controller.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "SceneText.h"
#include "engine_fixture.h"
#include "platform/animation/AnimationComponents.h"
#include "platform/animation/Animator.h"
#include "platform/data/BlueprintReader.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/HierarchyBuilder.h"
#include "platform/log/Log.h"
#include "platform/resources/Resources.h"

namespace {

using lb::Animator;
using lb::LogCapture;
using lb::LogLevel;

class AnimationDataTest : public lb::testing::EngineTest {
 protected:
  // The base set-up runs first, so the components are registered in the registry that is current
  // for this test.
  void SetUp() override {
    EngineTest::SetUp();
    lb::RegisterAnimationComponents(lb::ComponentRegistry::Current());
  }
  static lb::Result<std::vector<lb::GameObject*>> Load(std::string_view text) {
    return lb::testing::LoadSceneText(text);
  }
};

TEST_F(AnimationDataTest, AnimatorPlaysTheControllerAssetItNames) {
  // The plain base class takes the place of the game's behaviour, so a state that names
  // "RandomIdle" can be resolved.
  world().Service<lb::StateMachineBehaviours>().Register<lb::StateMachineBehaviour>("RandomIdle");
  auto loaded = Load(R"({"objects": [{"name": "Guard", "components": [
    {"type": "Animator", "controller": {"asset": "Animation/Guard"}, "speed": 2,
     "updateMode": "UnscaledTime", "keepAnimatorStateOnDisable": true}]}]})");
  // Must stop here on failure, since the next line dereferences the result.
  ASSERT_TRUE(loaded) << loaded.error();
  auto* animator = (*loaded)[0]->GetComponent<Animator>();
  ASSERT_NE(animator->runtimeAnimatorController(), nullptr);
  EXPECT_EQ(animator->runtimeAnimatorController()->resourcePath(), "Animation/Guard");
  EXPECT_FLOAT_EQ(animator->speed, 2.0f);
  EXPECT_EQ(animator->updateMode, lb::AnimatorUpdateMode::UnscaledTime);
  EXPECT_TRUE(animator->keepAnimatorStateOnDisable);

  // One frame is enough for the trigger to be evaluated and the new state to be current.
  animator->SetTrigger("Hit");
  StepFrames(1);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Hit Reaction"));
}

TEST_F(AnimationDataTest, ControllerFieldMustNameAController) {
  auto loaded = Load(R"({"objects": [{"name": "Guard", "components": [
    {"type": "Animator", "controller": {"asset": "Animation/Nothing"}}]}]})");
  ASSERT_FALSE(loaded);
  // The error has to carry the asset path, so that whoever edits the scene can find the bad
  // reference.
  EXPECT_NE(loaded.error().find("Animation/Nothing"), std::string::npos) << loaded.error();
}

TEST_F(AnimationDataTest, BrokenControllerAssetIsReportedAndPlaysNothing) {
  // The process id keeps test processes running at the same time out of each other's folder.
  const auto root = std::filesystem::temp_directory_path() / ("lb_animation_" + std::to_string(::getpid()));
  std::filesystem::create_directories(root / "Resources" / "Animation");
  std::ofstream(root / "build.json") << R"({"scenes": [], "layers": ["Default"]})";
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before anything loads it. The fault is "loop" holding a string.
  std::ofstream(root / "Resources" / "Animation" / "Broken.json")
      << R"({"type": "AnimatorController", "layers": [{"states": [{"name": "A", "loop": "yes"}]}]})";
  // From here "Animation/Broken" resolves to Resources/Animation/Broken.json under the temporary
  // root.
  lb::Resources::Current().SetContentRoot(root);

  LogCapture log;
  auto& animator = world().CreateGameObject("Hero").AddComponent<Animator>();
  animator.set_controllerPath("Animation/Broken");
  EXPECT_TRUE(log.Contains(LogLevel::Error, "animation controller 'Animation/Broken'"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "'loop' must be true or false"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "is invalid"));
  // An invalid controller is never handed to the animator, and the frame that follows must cope
  // with having none.
  EXPECT_EQ(animator.runtimeAnimatorController(), nullptr);
  StepFrames(1);
  // The checks above are all EXPECTs, which do not return early, so this clean-up is reached even
  // when one fails.
  std::filesystem::remove_all(root);
}

}  // namespace
