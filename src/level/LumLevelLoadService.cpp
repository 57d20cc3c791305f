/*
 * Builds a catalogue of level scenes from the build list and uses the stored progress to choose
 * which one to load. Start keeps a fixed order: progress and catalogue first, then the scene
 * subscriptions, then the first load, so that load's signals find both handlers and entries in
 * place. LoadNextLevel changes and saves the progress, then goes through RestartLevel, which also
 * deals with numbers the catalogue lacks. Scene signals are matched by build index and passed on
 * as bus events.
 */
#include "level/LumLevelLoadService.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <regex>

#include "core/KelMessageBus.h"
#include "core/LumLevelEvents.h"
#include "platform/data/BuildList.h"
#include "platform/log/Log.h"

namespace lb::game {

namespace {

// The whole text as a decimal 32-bit number; none when it is not one or does not fit.
std::optional<std::int32_t> ParseInt32(const std::string& text) {
  std::int32_t value = 0;
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, value);
  // Parsing stops at the first character that doesn't fit, so the end check is what rejects "12a";
  // 2147483648 is rejected by the error code as out of range.
  if (error != std::errc() || stop != end) return std::nullopt;
  return value;
}

// A stored record may hold any number; the count must not overflow.
std::int32_t PlusOne(std::int32_t value) {
  // Stays at 2147483647 once there, since adding one would be signed overflow, which is undefined
  // behaviour.
  return value == std::numeric_limits<std::int32_t>::max() ? value : value + 1;
}

}  // namespace

void LumLevelLoadService::Start() {
  Construct(LumLevelInfoService::Instance());
  RegisterEventHandlers();
  BootSceneLoaderConfiguration();
  RestartLevel();
}

void LumLevelLoadService::OnDestroy() {
  UnRegisterEventHandlers();
  KelGlobalSingletonBase::OnDestroy();
}

void LumLevelLoadService::Construct(LumLevelInfoService* levelInfoService) {
  levelInfoService_ = levelInfoService;
  if (levelInfoService)
    levelInfoService->Construct();
  else
    lb::Log::Error(lb::LogSource{TypeName()}, "no level info service: the level progress is unavailable");
  // Runs even without a progress service, so LoadLevel can still load by number while RestartLevel
  // and LoadNextLevel log an error and return.
  CatalogueLevelScenes();
}

void LumLevelLoadService::CatalogueLevelScenes() {
  levelScenes_.clear();
  // With the default texts this is Level\d+$, searched anywhere in the name: "Level12" and
  // "BonusLevel3" match, "Level3b" does not.
  const std::string namePattern = LevelScenePrefix() + LevelSceneLevelIndexRegex();
  std::regex nameRegex;
  std::regex levelIndexRegex;
  try {
    nameRegex = std::regex(namePattern);
    levelIndexRegex = std::regex(LevelSceneLevelIndexRegex());
  } catch (const std::regex_error& error) {
    lb::Log::Error(lb::LogSource{TypeName()},
                   "the level scene pattern '{}' is not a valid regular expression ({}); no level is catalogued",
                   namePattern, error.what());
    return;
  }

  lb::SceneManager& scenes = lb::SceneManager::Current();
  const int count = scenes.sceneCountInBuildSettings();
  for (int buildIndex = 0; buildIndex < count; ++buildIndex) {
    std::string path = scenes.GetScenePathByBuildIndex(buildIndex);
    std::string name = lb::BuildList::SceneName(path);
    if (!std::regex_search(name, nameRegex)) continue;

    std::smatch digits;
    std::optional<std::int32_t> levelIndex;
    // Takes the digits alone, so "Level007" gives "007" and then 7. A "Level7" in the same build
    // would share that number, and lookups by number return whichever comes first in the build
    // list.
    if (std::regex_search(name, digits, levelIndexRegex)) levelIndex = ParseInt32(digits.str());
    if (!levelIndex) {
      lb::Log::Error(lb::LogSource{TypeName()},
                     "scene '{}' is left out of the levels: its level number is not a 32-bit integer", path);
      continue;
    }
    levelScenes_.emplace_back(buildIndex, *levelIndex, std::move(name), std::move(path));
  }
}

const LumLevelScene* LumLevelLoadService::FindByLevelIndex(int levelIndex) const {
  for (const LumLevelScene& entry : levelScenes_)
    if (entry.LevelIndex() == levelIndex) return &entry;
  return nullptr;
}

const LumLevelScene* LumLevelLoadService::FindByBuildIndex(int buildIndex) const {
  for (const LumLevelScene& entry : levelScenes_)
    if (entry.BuildIndex() == buildIndex) return &entry;
  return nullptr;
}

void LumLevelLoadService::LoadLevel(int levelIndex) {
  if (const LumLevelScene* entry = FindByLevelIndex(levelIndex)) {
    entry->LoadAsync();
    return;
  }
  if (levelScenes_.empty())
    lb::Log::Error("Couldn't load level at index '{0}' because of not found in build settings", levelIndex);
  else
    lb::Log::Error("Couldn't load level at index '{0}' because of not found in level scenes indexes", levelIndex);
}

void LumLevelLoadService::RestartLevel() {
  LumLevelInfoService* info = LevelInfoService();
  // HasLevelInfo is asked first because LevelInfo() would load or create the record on the spot
  // instead of reporting it missing.
  if (!info || !info->HasLevelInfo()) {
    lb::Log::Error(lb::LogSource{TypeName()}, "the level progress is not loaded: no level to load");
    return;
  }
  LumLevelInfoEntity& progress = info->LevelInfo();
  // LoadLevel logs a missing number but returns nothing, so the lookup is repeated below to learn
  // the outcome. With levels 1 and 2 in the build and 0 stored, the record becomes 1, is saved,
  // and level 1 is loaded.
  LoadLevel(progress.CurrentLevelIndex);
  if (FindByLevelIndex(progress.CurrentLevelIndex) || levelScenes_.empty() ||
      !info->MayFallBackFrom(progress.CurrentLevelIndex))
    return;
  // A stored number the build does not hold would leave every later start on the start scene.
  const int first = levelScenes_.front().LevelIndex();
  lb::Log::Warning(lb::LogSource{TypeName()}, "going on at level {}, the first of the build, instead of level {}",
                   first, progress.CurrentLevelIndex);
  progress.CurrentLevelIndex = first;
  info->Save();
  LoadLevel(first);
}

void LumLevelLoadService::LoadNextLevel() {
  LumLevelInfoService* info = LevelInfoService();
  if (!info || !info->HasLevelInfo()) {
    lb::Log::Error(lb::LogSource{TypeName()}, "the level progress is not loaded: cannot advance");
    return;
  }
  LumLevelInfoEntity& progress = info->LevelInfo();
  // With levels 0 to 2 and both numbers at 2, both become 3. As 3 equals the catalogue size,
  // CurrentLevelIndex returns to 0, while FakeLevelIndex stays at 3 and goes on counting advances.
  progress.CurrentLevelIndex = PlusOne(progress.CurrentLevelIndex);
  progress.FakeLevelIndex = PlusOne(progress.FakeLevelIndex);
  // Equality with the count, as level numbers run 0..N-1; a number without a level falls back when loaded.
  if (progress.CurrentLevelIndex == static_cast<int>(levelScenes_.size()))
    progress.CurrentLevelIndex = levelScenes_.empty() ? 0 : levelScenes_.front().LevelIndex();
  info->Save();
  RestartLevel();
}

void LumLevelLoadService::RegisterEventHandlers() {
  lb::SceneManager& scenes = lb::SceneManager::Current();
  sceneLoaded_ = scenes.sceneLoaded().Subscribe<&LumLevelLoadService::HandleOnSceneLoaded>(this);
  sceneUnloaded_ = scenes.sceneUnloaded().Subscribe<&LumLevelLoadService::HandleOnSceneUnloaded>(this);
}

void LumLevelLoadService::UnRegisterEventHandlers() {
  sceneLoaded_.Dispose();
  sceneUnloaded_.Dispose();
}

void LumLevelLoadService::HandleOnSceneLoaded(lb::Scene& scene, lb::LoadSceneMode /*mode*/) {
  // A scene without a catalogue entry raises no bus event. The event carries a pointer into
  // levelScenes_, valid only until the catalogue is rebuilt.
  if (const LumLevelScene* entry = FindByBuildIndex(scene.buildIndex()))
    KelMessageBus::Publish(LumLevelEvents::OnLoad(entry));
}

void LumLevelLoadService::HandleOnSceneUnloaded(const lb::SceneInfo& scene) {
  if (const LumLevelScene* entry = FindByBuildIndex(scene.buildIndex()))
    KelMessageBus::Publish(LumLevelEvents::OnUnLoad(entry));
}

}  // namespace lb::game
