// Scene files, templates and data assets as the content loader reads them, against the shipped
// content (templates an input names load from assets/Resources): read, build into a fresh world,
// wake, unload. A document that reads without problems must build without problems.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "FuzzSupport.h"
#include "app/GameComponents.h"
#include "platform/data/AssetReader.h"
#include "platform/data/BlueprintReader.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/HierarchyBuilder.h"
#include "platform/data/Json.h"
#include "platform/data/Template.h"
#include "platform/lifecycle/World.h"
#include "platform/resources/Instantiate.h"
#include "platform/resources/Resources.h"
#include "platform/scenes/SceneManager.h"

namespace {

void StartGame() {
  lb::fuzz::FreshEngine();
  lb::game::RegisterGameComponents(lb::ComponentRegistry::Current());
  lb::Resources::Current().SetContentRoot(LB_FUZZ_ASSETS);
}

void LoadAsScene(const lb::Json& document, const lb::ContentContext& content) {
  auto blueprint = lb::ReadSceneDocument(document, "scenes/Fuzz.json", content);
  if (!blueprint) return;
  lb::Scene& scene = lb::World::Current().CreateScene("Fuzz", "scenes/Fuzz.json", -1);
  auto built = lb::BuildDormant(blueprint->roots, scene, content);
  lb::fuzz::Expect(built.ok(), "a scene that read without problems did not build:\n" + built.error());
  lb::Wake(*built);
  lb::SceneManager::Current().UnloadScene(scene);
}

void LoadAsTemplate(const lb::Json& document, const lb::ContentContext& content) {
  auto root = lb::ReadTemplateDocument(document, "Resources/Prefabs/Fuzz.json", "Fuzz", content);
  if (!root) return;
  lb::Template original("Prefabs/Fuzz");
  original.Fill(std::move(*root));
  lb::GameObject* copy = lb::Instantiate(lb::World::Current(), original);
  lb::fuzz::Expect(copy != nullptr, "a template that read without problems did not instantiate");
  lb::Scene& scene = lb::World::Current().activeScene();
  lb::SceneManager::Current().UnloadScene(scene);
}

void LoadAsDataAsset(const lb::Json& document, const lb::ContentContext& content) {
  if (!lb::IsDataAssetDocument(document)) return;
  auto created = lb::CreateDataAsset(document, "Resources/Fuzz.json", *content.registry);
  if (!created) return;
  lb::Problems problems = lb::ReadDataAssetFields(document, **created, "Resources/Fuzz.json", content);
  if (problems.empty()) (*created)->OnLoaded();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto document = lb::ParseJson(lb::fuzz::AsText(data, size), "Fuzz.json");
  if (!document) return 0;
  // Each reading starts from a new game, so no input sees what another left behind.
  for (auto load : {LoadAsScene, LoadAsTemplate, LoadAsDataAsset}) {
    StartGame();
    load(*document, lb::Resources::Current().content());
  }
  lb::fuzz::FreshEngine();
  return 0;
}
