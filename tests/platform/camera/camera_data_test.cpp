/*
 * Loads small scenes from JSON text and checks what reaches the camera components. The fixture
 * registers the camera types with the current registry, the loader builds objects from the text,
 * and the tests read the resulting fields or the error. A load gives either the list of objects or
 * a message, so each test checks which one it has before using it.
 */
#include <gtest/gtest.h>

#include <string>

#include "SceneText.h"
#include "engine_fixture.h"
#include "platform/camera/Camera.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/CameraComponents.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/data/BlueprintReader.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/HierarchyBuilder.h"
#include "platform/resources/Resources.h"

namespace {

using lb::Vec3;

class CameraDataTest : public lb::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The scene text names its components by type, so they must be registered before a test loads
    // anything.
    lb::RegisterCameraComponents(lb::ComponentRegistry::Current());
  }
  static lb::Result<std::vector<lb::GameObject*>> Load(std::string_view text) {
    return lb::testing::LoadSceneText(text);
  }
};

TEST_F(CameraDataTest, LevelDataSetsEveryCameraField) {
  auto loaded = Load(R"({"objects": [
    {"name": "Main Camera", "components": [
      {"type": "Camera", "fieldOfView": 50, "nearClipPlane": 0.1, "farClipPlane": 300, "backgroundColor": [0, 0, 0]},
      {"type": "CameraBrain", "defaultBlend": 1.5, "blendStyle": "Linear", "ignoreTimeScale": true}]},
    {"name": "Player", "position": [1, 0, 0]},
    {"name": "Cannon", "children": [
      {"name": "Camera", "components": [
        {"type": "VirtualCamera", "priority": -1, "follow": {"ref": "Player"}, "lookAt": {"ref": "Player"},
         "followOffset": [0, 4, -6], "lookAtDamping": 0.3, "fieldOfView": 45}]}]}]})");
  // Stops the test here, since the result is dereferenced next.
  ASSERT_TRUE(loaded) << loaded.error();
  const auto& objects = *loaded;

  const auto* camera = objects[0]->GetComponent<lb::Camera>();
  EXPECT_FLOAT_EQ(camera->fieldOfView, 50.0f);
  EXPECT_FLOAT_EQ(camera->nearClipPlane, 0.1f);
  EXPECT_FLOAT_EQ(camera->farClipPlane, 300.0f);
  // The text gives three numbers, so this also covers the alpha it leaves out.
  EXPECT_EQ(camera->backgroundColor, lb::Rgba::black);
  const auto* brain = objects[0]->GetComponent<lb::CameraBrain>();
  EXPECT_FLOAT_EQ(brain->defaultBlend, 1.5f);
  EXPECT_EQ(brain->blendStyle, lb::CameraBlendStyle::Linear);
  EXPECT_TRUE(brain->ignoreTimeScale);

  // The component sits on Cannon's child, not on Cannon itself, hence the search through children.
  const auto* virtualCamera = objects[2]->GetComponentInChildren<lb::VirtualCamera>();
  ASSERT_NE(virtualCamera, nullptr);
  EXPECT_EQ(virtualCamera->priority(), -1);
  // The text names an object, while the field holds that object's transform.
  EXPECT_EQ(virtualCamera->Follow.get(), &objects[1]->transform());
  EXPECT_EQ(virtualCamera->LookAt.get(), &objects[1]->transform());
  EXPECT_EQ(virtualCamera->followOffset, (Vec3{0, 4, -6}));
  EXPECT_FLOAT_EQ(virtualCamera->lookAtDamping, 0.3f);
  EXPECT_FLOAT_EQ(virtualCamera->fieldOfView, 45.0f);
}

TEST_F(CameraDataTest, UnknownBlendStyleNamesTheChoices) {
  auto loaded = Load(R"({"objects": [{"name": "Main Camera", "components": [
    {"type": "CameraBrain", "blendStyle": "Smooth"}]}]})");
  ASSERT_FALSE(loaded);
  // One unbroken string is searched for, so the order of the choices and their separators count as
  // well as the names.
  EXPECT_NE(loaded.error().find("Cut, EaseInOut, Linear"), std::string::npos) << loaded.error();
}

}  // namespace
