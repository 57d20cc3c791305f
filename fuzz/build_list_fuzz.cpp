// The build list and the level catalogue made from it: the text as build.json of a content
// root of its own, read by the resources service, catalogued and started as the level flow
// starts (the named scene files do not exist there, so loads fail as a missing level does).
// Text and file readings must agree, and every catalogue entry must be the build scene it names.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

#include "FuzzSupport.h"
#include "level/LumLevelEndEventsListener.h"
#include "level/LumLevelLoadService.h"
#include "platform/data/BuildList.h"
#include "platform/data/Json.h"
#include "platform/lifecycle/World.h"
#include "platform/navigation/NavMeshBuildSettings.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Ref.h"
#include "platform/scenes/SceneManager.h"

namespace {

// In memory where there is a tmpfs: a disk file system may flush a rewritten file at each
// close, which slows the run many times over. Made and removed around each input, so no run
// leaves it behind (libFuzzer ends without the exit handlers).
std::filesystem::path ContentRoot() {
  std::error_code error;
  const std::filesystem::path memory = "/dev/shm";
  const std::filesystem::path base =
      std::filesystem::is_directory(memory, error) ? memory : std::filesystem::temp_directory_path();
  return base / ("lanebreaker-fuzz-" + std::to_string(::getpid()));
}

void WriteContent(const std::filesystem::path& root, std::string_view text) {
  std::error_code error;
  std::filesystem::create_directories(root, error);
  std::ofstream out(root / "build.json", std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  if (!out) lb::fuzz::Trap("cannot write the build file in " + root.string());
}

void CheckCatalogue(const lb::game::LumLevelLoadService& service) {
  lb::SceneManager& scenes = lb::SceneManager::Current();
  int previous = -1;
  for (const lb::game::LumLevelScene& entry : service.LevelScenes()) {
    lb::fuzz::Expect(entry.BuildIndex() > previous && entry.BuildIndex() < scenes.sceneCountInBuildSettings(),
                     "catalogue entries out of build order: " + entry.Path());
    previous = entry.BuildIndex();
    lb::fuzz::Expect(entry.Path() == scenes.GetScenePathByBuildIndex(entry.BuildIndex()),
                     "a catalogue entry names another path than its build scene: " + entry.Path());
    lb::fuzz::Expect(entry.Name() == lb::BuildList::SceneName(entry.Path()),
                     "a catalogue entry's name is not its scene's: " + entry.Name());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = lb::fuzz::AsText(data, size);
  auto parsed = lb::ParseBuildList(text, "build.json");
  if (auto document = lb::ParseJson(text, "build.json")) (void)lb::ParseNavMeshBuildSettings(*document, "build.json");

  static const std::filesystem::path root = ContentRoot();
  lb::fuzz::FreshEngine();
  WriteContent(root, text);
  lb::Resources& resources = lb::Resources::Current();
  resources.SetContentRoot(root);
  const lb::BuildList& list = resources.buildList();
  lb::fuzz::Expect(parsed.ok() == resources.buildListProblems().empty(),
                   "the build list reads otherwise from text than from its file");
  if (parsed) lb::fuzz::Expect(parsed->scenes == list.scenes, "the build list's scenes differ between text and file");

  // As the start scene's level flow object does: start, then let the level load be tried.
  lb::GameObject& flow = lb::World::Current().CreateGameObject("LevelFlow");
  lb::Ref<lb::game::LumLevelLoadService> service = &flow.AddComponent<lb::game::LumLevelLoadService>();
  flow.AddComponent<lb::game::LumLevelEndEventsListener>();
  for (int frame = 0; frame < 3; ++frame) lb::World::Current().Step(1.0 / 60.0);
  lb::fuzz::Expect(static_cast<bool>(service), "the level flow object did not survive the level load");
  CheckCatalogue(*service);
  lb::fuzz::FreshEngine();
  std::error_code ignored;
  std::filesystem::remove_all(root, ignored);
  return 0;
}
