/*
 * Loads scenes of the build list, either within the call or from a queue served by a frame hook,
 * and publishes what happened. Both ways meet in Load, which reads a blueprint and passes it to
 * Activate to be built, swapped in and woken. A queued request carries the count of frames begun
 * when it was made, and the hook compares that with the current count before taking it. Handlers
 * run in the middle of this work, so state is settled before they are called.
 */
#include "platform/scenes/SceneManager.h"

#include "platform/data/HierarchyBuilder.h"
#include "platform/log/Log.h"
#include "platform/resources/Resources.h"

namespace lb {

// --- SceneLoadOperation ----------------------------------------------------------------------

Scene* SceneLoadOperation::scene() const { return sceneHandle_ ? World::Current().FindScene(sceneHandle_) : nullptr; }

void SceneLoadOperation::OnCompleted(std::function<void(SceneLoadOperation&)> handler) {
  if (done_)
    handler(*this);
  else
    completed_.push_back(std::move(handler));
}

void SceneLoadOperation::Finish(Scene* scene, Problems problems) {
  // The results are set before the handlers run, so each handler sees a finished operation. One
  // that calls OnCompleted again has its handler run at once, and the list being walked does not
  // grow.
  done_ = true;
  // Handle 0 stands for no scene: scene() then returns null without asking the World.
  sceneHandle_ = scene ? scene->handle() : 0;
  problems_ = std::move(problems);
  auto handlers = std::move(completed_);
  completed_.clear();
  for (auto& handler : handlers) handler(*this);
}

// --- SceneManager ----------------------------------------------------------------------------

SceneManager::SceneManager(World& world) : world_(world) {
  // Counted before anything else of the frame runs, so a request from this frame's user
  // interface events (also at frame start) waits for the next frame like any other.
  frameStartHook_ = world_.AddHook(FramePhase::FrameStart, kCountFramesOrder, [this] { ++framesBegun_; });
  hook_ = world_.AddHook(FramePhase::SceneLoads, 0, [this] { CompleteNextLoad(); });
}

SceneManager::~SceneManager() {
  // Both hooks capture this, so they have to be gone before the members they use are destroyed.
  world_.RemoveHook(hook_);
  world_.RemoveHook(frameStartHook_);
}

int SceneManager::sceneCountInBuildSettings() {
  return static_cast<int>(Resources::Current().buildList().scenes.size());
}

std::string SceneManager::GetScenePathByBuildIndex(int buildIndex) {
  const auto& scenes = Resources::Current().buildList().scenes;
  if (buildIndex < 0 || static_cast<std::size_t>(buildIndex) >= scenes.size()) return {};
  return scenes[static_cast<std::size_t>(buildIndex)];
}

int SceneManager::GetBuildIndexByScenePath(std::string_view pathOrName) {
  const auto& scenes = Resources::Current().buildList().scenes;
  // Two passes, so an exact path anywhere in the list wins over a scene name that matches earlier.
  // Among scenes sharing a name, the first in the list is taken.
  for (std::size_t i = 0; i < scenes.size(); ++i)
    if (scenes[i] == pathOrName) return static_cast<int>(i);
  for (std::size_t i = 0; i < scenes.size(); ++i)
    if (BuildList::SceneName(scenes[i]) == pathOrName) return static_cast<int>(i);
  return -1;
}

std::shared_ptr<SceneLoadOperation> SceneManager::Request(int buildIndex, std::string requested, LoadSceneMode mode) {
  auto operation = std::make_shared<SceneLoadOperation>(buildIndex, std::move(requested), mode, framesBegun_);
  pending_.push_back(operation);
  return operation;
}

std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
  return Request(buildIndex, {}, mode);
}

std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(std::string_view pathOrName, LoadSceneMode mode) {
  return Request(GetBuildIndexByScenePath(pathOrName), std::string(pathOrName), mode);
}

Result<Scene*> SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) { return Load(buildIndex, {}, mode); }

Result<Scene*> SceneManager::LoadScene(std::string_view pathOrName, LoadSceneMode mode) {
  return Load(GetBuildIndexByScenePath(pathOrName), pathOrName, mode);
}

// A request made while framesBegun_ is 5 is stamped 5. The hook of that frame finds 5 >= 5 and
// leaves it; the next frame's hook compares 5 with 6 and loads it. Looking at the front alone is
// enough, because requests are appended with a count that never falls.
void SceneManager::CompleteNextLoad() {
  // A request made during this frame (from a click or a notification) waits for the next one.
  if (pending_.empty() || pending_.front()->requestFrame_ >= framesBegun_) return;
  // This copy of the pointer keeps the operation alive through Finish, even when the requester has
  // dropped its own.
  auto operation = pending_.front();
  pending_.pop_front();
  auto loaded = Load(operation->buildIndex_, operation->requested_, operation->mode_);
  operation->Finish(loaded ? *loaded : nullptr, loaded.problems());
}

Result<Scene*> SceneManager::Load(int buildIndex, std::string_view requested, LoadSceneMode mode) {
  // A failed name lookup arrives as index -1 and yields an empty path, so unknown names and bad
  // indices fail in the same branch; requested only picks the wording.
  const std::string path = GetScenePathByBuildIndex(buildIndex);
  Problems problems;
  if (path.empty()) {
    if (!requested.empty())
      problems.Add("scene \"" + std::string(requested) + "\" is not in the build list");
    else
      problems.Add("no scene at build index " + std::to_string(buildIndex) + " (the build list has " +
                   std::to_string(sceneCountInBuildSettings()) + ")");
  } else {
    auto blueprint = Resources::Current().ReadScene(path);
    if (blueprint) {
      auto activated = Activate(*blueprint, buildIndex, mode);
      if (activated) return activated;
      problems = activated.problems();
    } else {
      problems = blueprint.problems();
    }
  }
  // Both failure branches end up here, so a queued load logs its problems as well as handing them
  // to its operation.
  for (const auto& line : problems.lines()) Log::Error("{}", line);
  return problems;
}

Result<Scene*> SceneManager::Activate(const SceneBlueprint& blueprint, int buildIndex, LoadSceneMode mode) {
  const std::string path = GetScenePathByBuildIndex(buildIndex);
  Scene& scene = world_.CreateScene(BuildList::SceneName(path), path, buildIndex);
  auto built = BuildDormant(blueprint.roots, scene, Resources::Current().content());
  if (!built) {
    // Goes to the world directly, so no unloaded notification is published for a scene whose
    // loading was never announced. No other scene has been unloaded yet at this point.
    world_.UnloadScene(scene);
    return built.problems();
  }

  if (mode == LoadSceneMode::Single) {
    // Active first, so that objects made by the old scenes' handlers or the new objects'
    // creation handlers land in the new scene.
    world_.SetActiveScene(scene);
    // By handle: an unload handler may unload another scene meanwhile.
    std::vector<int> others;
    for (const Scene* loaded : world_.loadedScenes())
      if (loaded != &scene && loaded != &world_.persistentScene()) others.push_back(loaded->handle());
    for (int handle : others)
      if (Scene* old = world_.FindScene(handle)) UnloadScene(*old);
    world_.time().MarkLevelLoaded();
  }
  // In single mode the old scenes have been unloaded by now, so the new objects' handlers run
  // after those of the old objects.
  Wake(*built);
  woken_.Publish(scene, mode);
  loaded_.Publish(scene, mode);
  return &scene;
}

void SceneManager::UnloadScene(Scene& scene) {
  if (&scene == &world_.persistentScene()) return;
  // Copied while the scene still exists, since subscribers hear of the unload only after it has
  // happened.
  const SceneInfo info(scene);
  world_.UnloadScene(scene);
  unloaded_.Publish(info);
}

Problems SceneManager::CheckBuild(const SceneInspector& inspect) {
  Resources& resources = Resources::Current();
  // Held by value, so the findings added below do not pile up in Resources from one check to the
  // next.
  Problems problems = resources.buildListProblems();
  const auto& scenes = resources.buildList().scenes;
  for (std::size_t i = 0; i < scenes.size(); ++i) {
    auto scene = resources.ReadScene(scenes[i]);
    if (!scene) {
      problems.Append(scene.problems());
      continue;
    }
    if (inspect) inspect(static_cast<int>(i), (resources.contentRoot() / scenes[i]).string(), *scene, problems);
  }
  return problems;
}

}  // namespace lb
