#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/lifecycle/ComponentPass.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/SceneHost.h"
#include "platform/signal/Signal.h"
#include "platform/time/Time.h"

namespace lb {

class Scene;

// Points of the frame loop at which engine services do their work.
enum class FramePhase {
  FrameStart,   // input snapshot for the frame
  SceneLoads,   // completed scene loads: objects created, navigation baked, notifications
  PhysicsStep,  // once per fixed step, after the physics-step handlers
  AfterUpdate,  // after the every-frame handlers: routines, agents, tweens, timers, animation
  EndOfFrame,   // after the after-every-frame handlers: end-of-frame routines
};
inline constexpr std::size_t kFramePhaseCount = 5;

// Order of services inside FramePhase::AfterUpdate (lower first).
namespace frame_order {
inline constexpr int kRoutines = 100;
inline constexpr int kNavigation = 200;
inline constexpr int kTweens = 300;
inline constexpr int kTimers = 400;
inline constexpr int kAnimation = 500;
}  // namespace frame_order

// An engine service owned by the world, created on first use and gone with the world.
class WorldService {
 public:
  virtual ~WorldService() = default;
};

namespace detail {
// A small number per service class, the same for every world, handed out on first use.
std::size_t NextServiceSlot();
template <class S>
std::size_t ServiceSlot() {
  static const std::size_t slot = NextServiceSlot();
  return slot;
}
}  // namespace detail

// The running engine: scenes and their objects, the frame loop, destruction and the services.
// One world is current at a time; tests reset it between cases.
class World final : public SceneHost {
 public:
  static World& Current();
  // Drops the current world (no quit handlers) and starts an empty one.
  static void Reset();

  World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;
  ~World();

  Time& time() { return time_; }

  // --- scenes -------------------------------------------------------------------------------
  Scene& CreateScene(std::string name, std::string path = {}, int buildIndex = -1);
  // Destroys every object of the scene now (disable, then destroy handlers) and forgets it.
  void UnloadScene(Scene& scene);
  Scene& activeScene() { return *activeScene_; }
  void SetActiveScene(Scene& scene) { activeScene_ = &scene; }
  // Holds the objects kept across single-mode loads.
  Scene& persistentScene() { return *persistentScene_; }
  // Loaded scenes in load order, the persistent scene last.
  const std::vector<Scene*>& loadedScenes() const { return loadedOrder_; }
  Scene* FindScene(int handle) const;

  // --- objects ------------------------------------------------------------------------------
  // A new active object without parent in the given scene (the active one by default).
  GameObject& CreateGameObject(std::string name = "GameObject", Scene* scene = nullptr);
  // A new object that counts as inactive until Awaken: loaders fill whole hierarchies this way
  // so that no handler sees a half-built object. Children parented under it wait with it.
  GameObject& CreateDormantGameObject(std::string name, Scene* scene = nullptr);
  void Awaken(GameObject& root);
  // Wakes several roots as one load: all count as active before the first handler runs, so a
  // creation handler finds objects that come later in the file.
  void Awaken(const std::vector<GameObject*>& roots);

  // Marks the object at once (disabled, no longer found) and removes it at the end of the frame.
  void Destroy(GameObject& object);
  void Destroy(Component& component);
  // Moves the object's root into the persistent scene.
  void DontDestroyOnLoad(GameObject& object);
  // Moves a root object into another loaded scene.
  void MoveGameObjectToScene(GameObject& object, Scene& scene);

  // The first enabled component of type T on an active object in any loaded scene; with
  // includeInactive, disabled components and inactive objects count too.
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    T* found = nullptr;
    ForEachComponent(includeInactive, [&](Component& c) {
      if (auto* typed = dynamic_cast<T*>(&c)) {
        found = typed;
        return false;
      }
      return true;
    });
    return found;
  }
  template <class T>
  void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const {
    ForEachComponent(includeInactive, [&](Component& c) {
      if (auto* typed = dynamic_cast<T*>(&c)) out.push_back(typed);
      return true;
    });
  }
  // Visits the components of objects not destroyed; the visitor returns false to stop.
  void ForEachComponent(bool includeInactive, const std::function<bool(Component&)>& visit) const;
  // An active object by name, in any loaded scene.
  GameObject* FindGameObject(std::string_view name) const;

  // --- frame loop ---------------------------------------------------------------------------
  // Runs one frame of the given real duration (seconds).
  void Step(double unscaledSeconds);
  void Step(FrameClock& clock) { Step(clock.NextFrameSeconds()); }
  // Quit handlers to every component, then everything is destroyed.
  void Quit();
  bool isQuitting() const { return quitting_; }

  using HookId = std::uint64_t;
  HookId AddHook(FramePhase phase, int order, std::function<void()> hook);
  void RemoveHook(HookId id);

  // Told whenever an object stops being active in the hierarchy (deactivated or destroyed),
  // once per object, before its disable handlers run. Services that tie work to active objects
  // (routines) listen here.
  HookId AddDeactivationListener(std::function<void(GameObject&)> listener);
  void RemoveDeactivationListener(HookId id);

  // --- services -----------------------------------------------------------------------------
  // An index into a short table once the service exists (static helpers such as Screen's ask
  // many times a frame); the first request, and every one while the world closes, goes by type.
  template <class S>
  S& Service() {
    const std::size_t slot = detail::ServiceSlot<S>();
    if (slot < serviceSlots_.size() && serviceSlots_[slot]) return static_cast<S&>(*serviceSlots_[slot]);
    auto it = services_.find(std::type_index(typeid(S)));
    if (it != services_.end()) return static_cast<S&>(*RememberService(slot, *it->second));
    auto created = std::make_unique<S>(*this);
    S& service = *created;
    services_.emplace(std::type_index(typeid(S)), std::move(created));
    serviceOrder_.push_back(std::type_index(typeid(S)));
    RememberService(slot, service);
    return service;
  }
  template <class S>
  S* FindService() const {
    const std::size_t slot = detail::ServiceSlot<S>();
    if (slot < serviceSlots_.size() && serviceSlots_[slot]) return static_cast<S*>(serviceSlots_[slot]);
    auto it = services_.find(std::type_index(typeid(S)));
    return it == services_.end() ? nullptr : static_cast<S*>(it->second.get());
  }

 private:
  WorldService* RememberService(std::size_t slot, WorldService& service);
  // What the scenes' objects report to their host.
  void RegisterComponent(Component& component) override;
  void QueueStart(Component& component) override;
  void NotifyDeactivated(GameObject& object) override;
  void RunHooks(FramePhase phase);
  void RunStarts();
  template <class Remove>
  void RemoveFromPasses(Remove remove);
  void FlushDestroyed();
  void MarkDestroyed(GameObject& object);
  void DeliverDestroyHandlers(GameObject& object);
  void RemoveFromLoaded(Scene& scene);
  void DestroyEverything();

  Time time_;
  std::vector<std::unique_ptr<Scene>> scenes_;
  std::vector<Scene*> loadedOrder_;
  Scene* activeScene_ = nullptr;
  Scene* persistentScene_ = nullptr;
  int nextSceneHandle_ = 1;

  // Every component, in creation order (quit handlers go to all). Destroyed ones leave the lists
  // at the end of the frame.
  std::vector<Component*> behaviours_;
  std::uint64_t nextCreationOrder_ = 1;
  ComponentPass starting_{1024};  // enabled and not started yet
  ComponentPass fixedUpdating_{256};
  ComponentPass updating_{256};
  ComponentPass lateUpdating_{256};
  std::vector<GameObject*> pendingObjects_;
  std::vector<Component*> pendingComponents_;
  // Scratch of FlushDestroyed, kept so that destroying allocates nothing in steady play.
  std::vector<Transform*> destroyStack_;
  std::vector<Scene*> touchedScenes_;

  std::array<Signal<>, kFramePhaseCount> hooks_;  // by phase; a HookId also carries its phase
  Signal<GameObject&> deactivationListeners_;

  std::unordered_map<std::type_index, std::unique_ptr<WorldService>> services_;
  std::vector<std::type_index> serviceOrder_;  // services go in reverse order of creation
  std::vector<WorldService*> serviceSlots_;    // by detail::ServiceSlot; observes services_
  bool servicesClosing_ = false;               // services are being destroyed: no slot is kept
  bool quitting_ = false;
};

// The world an object lives in, through its scene: World is the only SceneHost.
World& WorldOf(const Scene& scene);
inline World& WorldOf(const GameObject& object) { return WorldOf(object.scene()); }
// Components are only ever used on an object; one that has none yet stops here with a message
// rather than guessing a world.
World& WorldOf(const Component& component);

// Short forms for game code.
inline void Destroy(GameObject& object) { WorldOf(object).Destroy(object); }
inline void Destroy(Component& component) { WorldOf(component).Destroy(component); }

}  // namespace lb
