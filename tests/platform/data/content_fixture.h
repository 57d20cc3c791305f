#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "SceneText.h"
#include "engine_fixture.h"
#include "platform/data/BlueprintReader.h"
#include "platform/data/HierarchyBuilder.h"
#include "platform/data/SampleComponents.h"
#include "platform/resources/Resources.h"

namespace lb::testing {

// An empty world with the test components registered and a fixture folder as content root.
class ContentTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RegisterSampleComponents(ComponentRegistry::Current());
    Resources::Current().SetContentRoot(std::filesystem::path(__FILE__).parent_path() / "fixtures");
    Recorder::events.clear();
  }

  // Reads, builds and wakes a scene given as text into the active scene, as a load does.
  static Result<std::vector<GameObject*>> LoadText(std::string_view text, const std::string& file = "Level0.json") {
    return testing::LoadSceneText(text, file);
  }

  // The object at a path from the active scene's roots, or null.
  static GameObject* At(std::string_view path) {
    const auto slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    std::vector<GameObject*> roots;
    world().activeScene().GetRootGameObjects(roots);
    for (GameObject* root : roots) {
      if (root->name() != rootName) continue;
      if (slash == std::string_view::npos) return root;
      Transform* found = root->transform().Find(path.substr(slash + 1));
      return found ? &found->gameObject() : nullptr;
    }
    return nullptr;
  }

  template <class T>
  static T& Get(std::string_view path) {
    GameObject* object = At(path);
    T* component = object ? object->GetComponent<T>() : nullptr;
    if (!component) throw std::runtime_error("nothing to read at " + std::string(path));
    return *component;
  }
};

}  // namespace lb::testing
