#pragma once

// Scenes of the build list, loaded at once or in the background.
//
// A load in single mode happens in this order (a background load inside the SceneLoads phase of
// a later frame than the request, at least the next one):
//   1. the file is read and checked; a bad file fails the load, logged, and nothing changes;
//   2. the new scene's objects are built, not yet awake; the new scene becomes the active one;
//   3. every other loaded scene except the persistent one is unloaded (disable, then destroy
//      handlers of its objects), each followed by its unloaded notification;
//   4. the level-load time is reset;
//   5. the new objects wake: creation then enable handlers;
//   6. the loaded notification (scene, mode), then the operation's completion handlers.
// Additive mode skips 3 and 4 and leaves the active scene as it was. Background loads complete
// one per frame, in request order.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/log/Problems.h"
#include "platform/lifecycle/World.h"
#include "platform/scene/Scene.h"
#include "platform/signal/Signal.h"

namespace lb {

struct SceneBlueprint;

enum class LoadSceneMode { Single, Additive };

// What is left of a scene once it is unloaded: its identity, for the unloaded notification.
class SceneInfo {
 public:
  explicit SceneInfo(const Scene& scene)
      : handle_(scene.handle()), name_(scene.name()), path_(scene.path()), buildIndex_(scene.buildIndex()) {}

  int handle() const { return handle_; }
  const std::string& name() const { return name_; }
  const std::string& path() const { return path_; }
  int buildIndex() const { return buildIndex_; }

 private:
  int handle_;
  std::string name_;
  std::string path_;
  int buildIndex_;
};

// A background load: done on a later frame, with the loaded scene or the problems that stopped it.
class SceneLoadOperation {
 public:
  SceneLoadOperation(int buildIndex, std::string requested, LoadSceneMode mode, std::uint64_t requestFrame)
      : buildIndex_(buildIndex), requested_(std::move(requested)), mode_(mode), requestFrame_(requestFrame) {}

  bool isDone() const { return done_; }
  float progress() const { return done_ ? 1.0f : 0.0f; }
  bool succeeded() const { return done_ && problems_.empty(); }
  const Problems& problems() const { return problems_; }
  int buildIndex() const { return buildIndex_; }
  LoadSceneMode mode() const { return mode_; }
  // The loaded scene while it stays loaded.
  Scene* scene() const;

  // Runs when the load is done, at once if it already is.
  void OnCompleted(std::function<void(SceneLoadOperation&)> handler);

 private:
  friend class SceneManager;
  void Finish(Scene* scene, Problems problems);

  int buildIndex_;
  std::string requested_;  // the name or path asked for, if any
  LoadSceneMode mode_;
  std::uint64_t requestFrame_;  // frames begun before the request
  bool done_ = false;
  int sceneHandle_ = 0;
  Problems problems_;
  std::vector<std::function<void(SceneLoadOperation&)>> completed_;
};

class SceneManager final : public WorldService {
 public:
  explicit SceneManager(World& world);
  ~SceneManager() override;
  static SceneManager& Current() { return World::Current().Service<SceneManager>(); }

  // --- the build list ------------------------------------------------------------------------
  int sceneCountInBuildSettings();
  // Empty when the index is outside the list.
  std::string GetScenePathByBuildIndex(int buildIndex);
  // By the path as the build list gives it ("scenes/Level0.json") or by scene name ("Level0");
  // -1 when not in the list.
  int GetBuildIndexByScenePath(std::string_view pathOrName);

  // --- loading -------------------------------------------------------------------------------
  std::shared_ptr<SceneLoadOperation> LoadSceneAsync(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
  std::shared_ptr<SceneLoadOperation> LoadSceneAsync(std::string_view pathOrName,
                                                     LoadSceneMode mode = LoadSceneMode::Single);
  // At once, for tools and tests.
  Result<Scene*> LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
  Result<Scene*> LoadScene(std::string_view pathOrName, LoadSceneMode mode = LoadSceneMode::Single);
  // Unloads a scene at once, with its notification; the persistent scene stays.
  void UnloadScene(Scene& scene);

  // The caller's own rules for one scene of the build list that reads clean.
  using SceneInspector =
      std::function<void(int buildIndex, const std::string& file, const SceneBlueprint& scene, Problems& problems)>;
  // Every problem of the build list and of every scene in it, nothing built; `inspect` adds its
  // findings for each scene that reads clean.
  Problems CheckBuild(const SceneInspector& inspect = {});

  // --- notifications -------------------------------------------------------------------------
  // Before sceneLoaded, once the load's objects have woken: for engine services that the load's
  // listeners rely on (the navigation service bakes here, so the ground is walkable by then).
  Sink<Scene&, LoadSceneMode> sceneWoken() { return woken_.sink(); }
  Sink<Scene&, LoadSceneMode> sceneLoaded() { return loaded_.sink(); }
  Sink<const SceneInfo&> sceneUnloaded() { return unloaded_.sink(); }

 private:
  void CompleteNextLoad();
  std::shared_ptr<SceneLoadOperation> Request(int buildIndex, std::string requested, LoadSceneMode mode);
  Result<Scene*> Load(int buildIndex, std::string_view requested, LoadSceneMode mode);
  Result<Scene*> Activate(const SceneBlueprint& blueprint, int buildIndex, LoadSceneMode mode);

  World& world_;
  static constexpr int kCountFramesOrder = -1000;
  World::HookId hook_;
  World::HookId frameStartHook_;
  std::uint64_t framesBegun_ = 0;
  std::deque<std::shared_ptr<SceneLoadOperation>> pending_;
  Signal<Scene&, LoadSceneMode> woken_;
  Signal<Scene&, LoadSceneMode> loaded_;
  Signal<const SceneInfo&> unloaded_;
};

}  // namespace lb
