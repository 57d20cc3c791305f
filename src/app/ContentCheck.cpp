#include "app/ContentCheck.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "app/RaceCheck.h"
#include "level/LumLevelEndEventsListener.h"
#include "level/LumLevelLoadService.h"
#include "platform/animation/AnimatorController.h"
#include "platform/animation/StateMachineBehaviour.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/Json.h"
#include "platform/resources/Resources.h"
#include "platform/scenes/SceneManager.h"
#include "race/ColorObj.h"
#include "race/ColorRegistryContainer.h"
#include "race/GameController.h"
#include "race/StageCanonballSpawner.h"
#include "race/StageManager.h"
#include "race/StateContainer.h"

namespace lb::game {

namespace {

namespace fs = std::filesystem;

// Loaded by racer colour: Prefabs/BackpackBombs/<Colour> by BodyBackpack, Prefabs/ExplosiveBombs/<Colour> by
// CanonController.
constexpr std::string_view kExplosiveBombFolder = "Prefabs/ExplosiveBombs/";
constexpr std::string_view kColourFolders[] = {"Prefabs/BackpackBombs/", kExplosiveBombFolder};
constexpr ColorObj kEveryColour[] = {ColorObj::Blue, ColorObj::Green, ColorObj::Pink, ColorObj::Purple, ColorObj::None};
// Each racer collects balls of its own colour only.
constexpr ColorObj kRacerColours[] = {ColorObj::Blue, ColorObj::Green, ColorObj::Pink, ColorObj::Purple};

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// The level number of a scene name, as the level load service catalogues it (Level<digits> at
// the end); none for a scene that is not a level, and `tooLarge` when the digits do not fit.
std::optional<std::int32_t> LevelNumber(const std::string& name, bool& tooLarge) {
  static const std::regex pattern(R"(Level(\d+)$)");
  tooLarge = false;
  std::smatch match;
  if (!std::regex_search(name, match, pattern)) return std::nullopt;
  const std::string digits = match[1].str();
  std::int32_t number = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  if (error != std::errc() || end != digits.data() + digits.size()) {
    tooLarge = true;
    return std::nullopt;
  }
  return number;
}

// --- scenes ----------------------------------------------------------------------------------

// As content files name the type.
template <class T>
std::string NameOf() {
  return lb::ComponentRegistry::Current().NameOf(typeid(T));
}

bool Carries(const lb::ObjectSpec& object, std::type_index type) {
  return std::any_of(object.components.begin(), object.components.end(), [&](const lb::ComponentSpec& component) {
    return component.enabled && component.type && component.type->type() == type;
  });
}

struct Carrier {
  const lb::ObjectSpec* object;
  std::string path;  // "a/b/c"
};

// The first active object below `objects` that carries an enabled component of the type: what
// the game's finding by type sees once the scene is loaded.
std::optional<Carrier> FindCarrier(const std::vector<lb::ObjectSpec>& objects, std::type_index type,
                                   const std::string& parentPath = {}) {
  for (const lb::ObjectSpec& object : objects) {
    if (!object.active) continue;
    std::string path = parentPath.empty() ? object.name : parentPath + "/" + object.name;
    if (Carries(object, type)) return Carrier{&object, std::move(path)};
    if (auto below = FindCarrier(object.children, type, path)) return below;
  }
  return std::nullopt;
}

// The start scene holds the level flow; only the load service's object survives the first level
// load, so the end listener must sit on it to hear the level's end.
void CheckStartScene(const std::string& file, const lb::SceneBlueprint& scene, lb::Problems& problems) {
  const auto flow = FindCarrier(scene.roots, typeid(LumLevelLoadService));
  if (!flow) {
    problems.Add(file + ": no active " + NameOf<LumLevelLoadService>() +
                 ": the first scene of the build list starts the game and must hold the level flow");
    return;
  }
  if (!Carries(*flow->object, typeid(LumLevelEndEventsListener)))
    problems.Add(file + ": object " + Quoted(flow->path) + ": no " + NameOf<LumLevelEndEventsListener>() +
                 " beside the " + NameOf<LumLevelLoadService>() + ", the only object kept across level loads");
}

template <class T>
void RequireInLevel(const std::string& file, const lb::SceneBlueprint& scene, lb::Problems& problems) {
  if (!FindCarrier(scene.roots, typeid(T)))
    problems.Add(file + ": no active " + NameOf<T>() + ": every level must provide one");
}

void CheckLevelScene(const std::string& file, const lb::SceneBlueprint& scene, lb::Problems& problems) {
  RequireInLevel<GameController>(file, scene, problems);
  RequireInLevel<StageManager>(file, scene, problems);
  RequireInLevel<ColorRegistryContainer>(file, scene, problems);
  RequireInLevel<StateContainer>(file, scene, problems);
}

// The game starts in the first scene and plays the levels by number from 0, one after another.
void CheckBuildOrder(lb::Problems& problems) {
  lb::Resources& resources = lb::Resources::Current();
  const std::vector<std::string>& scenes = resources.buildList().scenes;
  if (!resources.buildListProblems().empty()) return;  // said by the build check
  const std::string file = (resources.contentRoot() / "build.json").string();
  if (scenes.empty()) {
    problems.Add(file + ": scenes: none listed (the start scene comes first, then the levels)");
    return;
  }
  auto at = [&](std::size_t i) { return file + ": scenes[" + std::to_string(i) + "]: " + Quoted(scenes[i]); };

  bool tooLarge = false;
  if (LevelNumber(lb::BuildList::SceneName(scenes[0]), tooLarge))
    problems.Add(at(0) + " is a level; the start scene, which holds the level flow, must come first");

  std::map<std::int32_t, std::size_t> levels;  // number -> first entry with it
  std::int64_t count = 0;                      // the catalogue's entries, repeats included
  for (std::size_t i = 1; i < scenes.size(); ++i) {
    const auto number = LevelNumber(lb::BuildList::SceneName(scenes[i]), tooLarge);
    if (tooLarge) problems.Add(at(i) + ": its level number does not fit a 32-bit integer, so it is never played");
    if (!number) continue;
    ++count;
    if (auto [first, added] = levels.emplace(*number, i); !added)
      problems.Add(at(i) + " repeats level number " + std::to_string(*number) + " of scenes[" +
                   std::to_string(first->second) + "], so it is never played");
  }
  if (levels.empty()) {
    problems.Add(file + ": scenes: no level after the start scene (level scenes are named Level<number>)");
    return;
  }
  // Advancing wraps after as many levels as the catalogue holds.
  for (std::int64_t number = 0; number < count; ++number)
    if (!levels.contains(static_cast<std::int32_t>(number)))
      problems.Add(file + ": scenes: no level numbered " + std::to_string(number) + "; the " + std::to_string(count) +
                   " levels are played by number from 0 to " + std::to_string(count - 1));
}

// --- templates loaded by resource path -------------------------------------------------------

// Every stage spawner lays one pool per colour found among these; a racer colour without one
// has nothing to collect.
void CheckCollectableBalls(lb::Problems& problems) {
  lb::Resources& resources = lb::Resources::Current();
  const std::string_view folder = StageCanonballSpawner::kTemplateFolder;
  std::map<ColorObj, std::string> byColour;
  for (const std::string& path : StageCanonballSpawner::TemplatePaths()) {
    auto prefab = resources.LoadTemplate(path);
    if (!prefab) {
      problems.Append(prefab.problems());
      continue;
    }
    const std::string file = (resources.resourcesFolder() / (path + ".json")).string();
    const auto colour = StageCanonballSpawner::ColourOf(**prefab);
    if (!colour) {
      problems.Add(file + ": object " + Quoted((*prefab)->name()) + ": no ColorType, so the ball is never spawned");
      continue;
    }
    if (auto [first, added] = byColour.emplace(*colour, path); !added)
      problems.Add(file + ": object " + Quoted((*prefab)->name()) +
                   ": ColorType.color: " + std::string(ToString(*colour)) + " is already the colour of " +
                   Quoted(first->second) + ", so this ball is never spawned");
  }
  for (ColorObj colour : kRacerColours)
    if (!byColour.contains(colour))
      problems.Add((resources.resourcesFolder() / folder).string() + ": no collectable ball of colour " +
                   std::string(ToString(colour)) + ", so that racer has nothing to collect");
}

void CheckBallsByColour(lb::Problems& problems) {
  lb::Resources& resources = lb::Resources::Current();
  for (std::string_view folder : kColourFolders)
    for (ColorObj colour : kEveryColour) {
      const std::string path = std::string(folder) + std::string(ToString(colour));
      auto prefab = resources.LoadTemplate(path);
      if (!prefab) {
        problems.Append(prefab.problems());
        continue;
      }
      // A fired ball hurts only what matches its colour: one of another colour never breaks its wall.
      if (folder != kExplosiveBombFolder) continue;
      const auto own = StageCanonballSpawner::ColourOf(**prefab);
      if (own != colour)
        problems.Add((resources.resourcesFolder() / (path + ".json")).string() + ": object " +
                     Quoted((*prefab)->name()) +
                     ": ColorType.color: " + (own ? std::string(ToString(*own)) : std::string("none")) + ", but " +
                     std::string(ToString(colour)) + "'s cannon fires it");
    }
}

// --- animation controllers -------------------------------------------------------------------

// Read once more without logging: the load logged the reason and kept an empty controller.
std::string WhyInvalid(const lb::AnimatorController& controller, const fs::path& file) {
  auto document = lb::ReadJsonFile(file);
  if (!document) return document.error();
  lb::AnimatorController scratch;
  scratch.set_resourcePath(controller.resourcePath());
  const std::string why = scratch.Read(*document);
  return why.empty() ? "animation controller " + Quoted(controller.resourcePath()) + " is invalid" : why;
}

// Every controller the content read so far names; a bad one leaves its animators still.
void CheckAnimationControllers(lb::Problems& problems) {
  lb::Resources& resources = lb::Resources::Current();
  std::vector<lb::AnimatorController*> controllers;
  resources.FindObjectsOfTypeAll(controllers);
  const auto* behaviours = lb::World::Current().FindService<lb::StateMachineBehaviours>();
  for (const lb::AnimatorController* controller : controllers) {
    const fs::path file = resources.resourcesFolder() / (controller->resourcePath() + ".json");
    if (!controller->valid()) {
      problems.Add(file.string() + ": " + WhyInvalid(*controller, file));
      continue;
    }
    for (const lb::AnimatorControllerLayer& layer : controller->layers)
      for (const lb::AnimatorState& state : layer.states)
        for (const std::string& type : state.behaviours)
          if (!behaviours || !behaviours->Contains(type))
            problems.Add(file.string() + ": layer " + Quoted(layer.name) + ", state " + Quoted(state.name) +
                         ": behaviours: unknown state behaviour " + Quoted(type));
  }
}

}  // namespace

lb::Problems CheckContent() {
  std::vector<std::pair<int, std::string>> raceable;  // levels that read clean: build index, file
  lb::Problems problems = lb::SceneManager::Current().CheckBuild(
      [&raceable](int buildIndex, const std::string& file, const lb::SceneBlueprint& scene, lb::Problems& found) {
        bool tooLarge = false;
        const std::string& path = lb::Resources::Current().buildList().scenes[static_cast<std::size_t>(buildIndex)];
        if (buildIndex == 0) {
          CheckStartScene(file, scene, found);
        } else if (LevelNumber(lb::BuildList::SceneName(path), tooLarge)) {
          const std::size_t before = found.size();
          CheckLevelScene(file, scene, found);
          if (found.size() == before) raceable.emplace_back(buildIndex, file);
        }
      });
  CheckBuildOrder(problems);
  CheckCollectableBalls(problems);
  CheckBallsByColour(problems);
  CheckAnimationControllers(problems);
  // Last: what the levels let the racers do, once everything they are made of reads clean.
  for (const auto& [buildIndex, file] : raceable) problems.Append(CheckRace(buildIndex, file));
  return problems;
}

std::optional<std::string> ChosenLevelProblem(std::int32_t level) {
  const auto& scenes = lb::Resources::Current().buildList().scenes;
  std::string known;
  for (const std::string& path : scenes) {
    bool tooLarge = false;
    const auto number = LevelNumber(lb::BuildList::SceneName(path), tooLarge);
    if (!number) continue;
    if (*number == level) return std::nullopt;
    known += (known.empty() ? "" : ", ") + std::to_string(*number);
  }
  // A build without levels is the content's fault, reported when the game starts.
  if (known.empty()) return std::nullopt;
  return "level " + std::to_string(level) + " is not in the build list (its levels: " + known + ")";
}

}  // namespace lb::game
