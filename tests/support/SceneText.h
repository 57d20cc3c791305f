#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/data/BlueprintReader.h"
#include "platform/data/HierarchyBuilder.h"
#include "platform/lifecycle/World.h"
#include "platform/resources/Resources.h"

namespace lb::testing {

// Reads, builds and wakes a scene given as text into the active scene, as a load does.
inline Result<std::vector<GameObject*>> LoadSceneText(std::string_view text, const std::string& file = "Level0.json") {
  auto& resources = Resources::Current();
  auto blueprint = ParseScene(text, file, resources.content());
  if (!blueprint) return blueprint.problems();
  auto built = BuildDormant(blueprint->roots, World::Current().activeScene(), resources.content());
  if (!built) return built.problems();
  Wake(*built);
  return built->roots;
}

}  // namespace lb::testing
