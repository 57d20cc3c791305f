/*
 * Owns the scenes and services and drives the frame. Registered components join the passes they
 * have handlers for, and Step runs those passes with the hooks between them, skipping components
 * that are not receiving or not started. Destroying is split in two: Destroy marks, queues and
 * delivers the disable handlers at once, while FlushDestroyed at the end of the frame delivers the
 * destroy handlers, takes the pointers out of the passes and only then lets the memory go.
 * Unloading a scene does all of this immediately.
 */
#include "platform/lifecycle/World.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "platform/scene/Scene.h"

namespace lb {

namespace {
std::unique_ptr<World>& CurrentWorld() {
  static std::unique_ptr<World> world;
  return world;
}
}  // namespace

// The cast holds because the scenes created here are given the world itself as their host.
World& WorldOf(const Scene& scene) { return static_cast<World&>(scene.host()); }

World& WorldOf(const Component& component) {
  // The world is reached through the object and its scene, so a component without an object has
  // none to return.
  if (!component.hasGameObject()) [[unlikely]] {
    std::fprintf(stderr, "World: a %s component was used before it was added to an object\n",
                 std::string(component.typeName()).c_str());
    std::abort();
  }
  return WorldOf(component.gameObject());
}

World& World::Current() {
  auto& world = CurrentWorld();
  if (!world) world = std::make_unique<World>();
  return *world;
}

void World::Reset() {
  auto& world = CurrentWorld();
  // Tear down while still current, so destroy handlers that reach for the world find this one.
  if (world) world->DestroyEverything();
  world.reset();
  world = std::make_unique<World>();
}

World::World() {
  scenes_.push_back(std::make_unique<Scene>(*this, nextSceneHandle_++, "DontDestroyOnLoad", "", -1));
  persistentScene_ = scenes_.back().get();
  // Must be listed before the first CreateScene, which inserts in front of the last entry and so
  // needs one to exist.
  loadedOrder_.push_back(persistentScene_);
  activeScene_ = &CreateScene("Untitled");
  behaviours_.reserve(1024);
  pendingObjects_.reserve(64);
  pendingComponents_.reserve(64);
  destroyStack_.reserve(64);
  touchedScenes_.reserve(8);
}

World::~World() {
  // After Quit this is a second run. The lists were emptied and awoken_ cleared then, so no
  // handler is delivered twice.
  DestroyEverything();
  // Services go after the objects that used them, newest first; one asked for meanwhile is
  // found by type, so no slot points at a service already gone.
  servicesClosing_ = true;
  serviceSlots_.clear();
  // By index and by copy: a destructor that asks for a service gone already makes a new one,
  // growing the list; the map's own teardown takes those.
  for (std::size_t i = serviceOrder_.size(); i-- > 0;) {
    const std::type_index type = serviceOrder_[i];
    services_.erase(type);
  }
}

// The counter is shared by all worlds and atomic, so no number is given out twice, even across
// threads.
std::size_t detail::NextServiceSlot() {
  static std::atomic<std::size_t> next{0};
  return next++;
}

WorldService* World::RememberService(std::size_t slot, WorldService& service) {
  if (servicesClosing_) return &service;
  // Grows the table as needed: slot 5 in a table of 3 makes it 6 long, with null in 3 and 4.
  if (slot >= serviceSlots_.size()) serviceSlots_.resize(slot + 1, nullptr);
  serviceSlots_[slot] = &service;
  return &service;
}

// --- passes ---------------------------------------------------------------------------------

void World::RegisterComponent(Component& component) {
  // Numbers rise with registration, so appending keeps each pass in creation order. QueueStart
  // takes 0 to mean not registered.
  component.creationOrder_ = nextCreationOrder_++;
  behaviours_.push_back(&component);
  const std::uint8_t handlers = component.loopHandlers_;
  if (handlers & loop_handlers::kFixedUpdate) fixedUpdating_.Add(component);
  if (handlers & loop_handlers::kUpdate) updating_.Add(component);
  if (handlers & loop_handlers::kLateUpdate) lateUpdating_.Add(component);
}

void World::QueueStart(Component& component) {
  // startQueued_ keeps a component from being listed twice; RunStarts clears it when the component
  // leaves the queue.
  if (component.startQueued_ || component.creationOrder_ == 0) return;
  component.startQueued_ = true;
  // Mostly the newest; a pooled copy enabled again goes back among the older ones.
  const auto& queued = starting_.members();
  // With orders 3, 7, 9 queued, order 5 goes in at index 1. If the running pass was about to visit
  // index 2, Insert moves that to 3, so 7 is not visited twice and 5 waits for the next run.
  const auto at = std::upper_bound(queued.begin(), queued.end(), component.creationOrder_,
                                   [](std::uint64_t order, const Component* c) { return order < c->creationOrder_; });
  starting_.Insert(static_cast<std::size_t>(at - queued.begin()), component);
}

// The predicate is asked once per list a component is in, so it must answer the same each time. It
// reads the component, so call this before the component is freed.
template <class Remove>
void World::RemoveFromPasses(Remove remove) {
  std::erase_if(behaviours_, [&](Component* c) { return remove(*c); });
  starting_.RemoveIf(remove);
  fixedUpdating_.RemoveIf(remove);
  updating_.RemoveIf(remove);
  lateUpdating_.RemoveIf(remove);
}

// --- scenes ----------------------------------------------------------------------------------

Scene& World::CreateScene(std::string name, std::string path, int buildIndex) {
  scenes_.push_back(std::make_unique<Scene>(*this, nextSceneHandle_++, std::move(name), std::move(path), buildIndex));
  Scene& scene = *scenes_.back();
  loadedOrder_.insert(loadedOrder_.end() - 1, &scene);  // the persistent scene stays last
  return scene;
}

Scene* World::FindScene(int handle) const {
  for (const auto& scene : scenes_)
    if (scene->handle() == handle) return scene.get();
  return nullptr;
}

void World::RemoveFromLoaded(Scene& scene) { std::erase(loadedOrder_, &scene); }

void World::UnloadScene(Scene& scene) {
  if (&scene == persistentScene_) return;
  std::vector<GameObject*> roots;
  scene.GetRootGameObjects(roots);
  // The whole scene is marked first, so a destroy handler that looks at a neighbour already sees
  // it as destroyed.
  for (GameObject* root : roots) MarkDestroyed(*root);
  for (const auto& object : scene.objects_) DeliverDestroyHandlers(*object);

  scene.loaded_ = false;
  RemoveFromLoaded(scene);
  // These filters reach the scene through each component and object, so they have to run before
  // the scene is erased below.
  RemoveFromPasses([&](const Component& c) { return &c.gameObject().scene() == &scene; });
  std::erase_if(pendingObjects_, [&](GameObject* o) { return &o->scene() == &scene; });
  std::erase_if(pendingComponents_, [&](Component* c) { return &c->gameObject().scene() == &scene; });
  if (activeScene_ == &scene) {
    // The first loaded scene other than the persistent one takes over; if there is none, this
    // stays null for the check at the end.
    activeScene_ = nullptr;
    for (Scene* candidate : loadedOrder_)
      if (candidate != persistentScene_) {
        activeScene_ = candidate;
        break;
      }
  }
  std::erase_if(scenes_, [&](const auto& s) { return s.get() == &scene; });
  // CreateGameObject falls back on the active scene, so one must exist except while quitting.
  if (!activeScene_ && !quitting_) activeScene_ = &CreateScene("Untitled");
}

// --- objects ---------------------------------------------------------------------------------

GameObject& World::CreateGameObject(std::string name, Scene* scene) {
  Scene& target = scene ? *scene : *activeScene_;
  return target.Adopt(std::unique_ptr<GameObject>(new GameObject(std::move(name), target, false)));
}

GameObject& World::CreateDormantGameObject(std::string name, Scene* scene) {
  Scene& target = scene ? *scene : *activeScene_;
  return target.Adopt(std::unique_ptr<GameObject>(new GameObject(std::move(name), target, true)));
}

void World::Awaken(GameObject& root) {
  if (!root.dormant_) return;
  root.dormant_ = false;
  root.RefreshActivation();
}

void World::Awaken(const std::vector<GameObject*>& roots) {
  // Flags are set on every root before any handler runs, so a handler in the first root sees the
  // later ones with their final state.
  for (GameObject* root : roots) {
    root->dormant_ = false;
    root->UpdateHierarchyFlags(root->ParentActive());
  }
  // Checked again here because a handler of an earlier root may have switched this one off.
  for (GameObject* root : roots)
    if (root->activeInHierarchy_) root->DeliverActivation();
}

void World::MarkDestroyed(GameObject& object) {
  if (object.destroyed_) return;
  object.destroyed_ = true;
  object.activeInHierarchy_ = false;
  for (const auto& c : object.components_) c->destroyed_ = true;
  for (Transform* child : object.transform().children()) MarkDestroyed(child->gameObject());
}

void World::Destroy(GameObject& object) {
  if (object.IsDestroyed()) return;
  // Read first, because MarkDestroyed clears the flag.
  const bool wasActive = object.activeInHierarchy_;
  MarkDestroyed(object);
  // Only the top of the destroyed hierarchy is queued; FlushDestroyed reaches the children from
  // it.
  pendingObjects_.push_back(&object);
  object.UpdateHierarchyFlags(false);
  if (wasActive) object.DeliverDeactivation();
}

void World::Destroy(Component& component) {
  if (component.IsDestroyed()) return;
  if (&component == &component.gameObject().transform()) {
    Destroy(component.gameObject());  // a transform cannot leave its object
    return;
  }
  component.destroyed_ = true;
  pendingComponents_.push_back(&component);
  if (component.receiving_) {
    // Cleared before the call, so a handler that leads back here does not get a second OnDisable.
    component.receiving_ = false;
    component.OnDisable();
  }
}

void World::DeliverDestroyHandlers(GameObject& object) {
  // Indexed, with the size read each time, because a handler may add components to the object.
  for (std::size_t i = 0; i < object.components_.size(); ++i) {
    Component& c = *object.components_[i];
    if (c.receiving_) {
      c.receiving_ = false;
      c.OnDisable();
    }
    if (c.awoken_) {
      c.awoken_ = false;  // once only
      c.OnDestroy();
    }
  }
}

void World::FlushDestroyed() {
  // Destroy handlers may destroy more; repeat until nothing is left.
  while (!pendingObjects_.empty() || !pendingComponents_.empty()) {
    // Indexed because a destroy handler may queue more components and make the list reallocate.
    for (std::size_t i = 0; i < pendingComponents_.size(); ++i) {
      Component& c = *pendingComponents_[i];
      if (c.awoken_) {
        c.awoken_ = false;
        c.OnDestroy();
      }
    }
    for (std::size_t i = 0; i < pendingObjects_.size(); ++i) {
      std::vector<Transform*>& stack = destroyStack_;
      // Walks the hierarchy with a reused stack, parents before children. A child that was also
      // destroyed on its own is met twice, but the cleared awoken_ flag keeps its OnDestroy to one
      // call.
      stack.assign(1, &pendingObjects_[i]->transform());
      while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        DeliverDestroyHandlers(t->gameObject());
        for (Transform* child : t->children()) stack.push_back(child);
      }
    }
    if (!pendingObjects_.empty() || !pendingComponents_.empty()) {
      // Handles go stale only after the handlers ran.
      RemoveFromPasses([](const Component& c) { return c.IsDestroyed(); });
    }
    for (Component* c : pendingComponents_) {
      GameObject& owner = c->gameObject();
      if (owner.IsDestroyed()) continue;  // goes with its object
      std::erase_if(owner.components_, [&](const auto& owned) { return owned.get() == c; });
    }
    pendingComponents_.clear();

    // Each scene is listed once, so it is swept once however many of its objects went.
    std::vector<Scene*>& touched = touchedScenes_;
    touched.clear();
    for (GameObject* object : pendingObjects_) {
      // A surviving parent must not keep a pointer to the child's transform. A destroyed parent
      // goes as well and needs no update.
      if (Transform* parent = object->transform().parent(); parent && !parent->gameObject().IsDestroyed())
        std::erase(parent->children_, &object->transform());
      if (std::find(touched.begin(), touched.end(), object->scene_) == touched.end()) touched.push_back(object->scene_);
    }
    pendingObjects_.clear();
    for (Scene* scene : touched) scene->RemoveDestroyed();
  }
}

void World::DontDestroyOnLoad(GameObject& object) {
  // The whole hierarchy moves, whichever of its objects was passed in.
  GameObject& root = object.transform().root().gameObject();
  root.MoveToScene(*persistentScene_);
}

void World::MoveGameObjectToScene(GameObject& object, Scene& scene) {
  if (object.transform().parent()) return;  // only roots move between scenes
  object.MoveToScene(scene);
}

void World::ForEachComponent(bool includeInactive, const std::function<bool(Component&)>& visit) const {
  // Persistent scene last. Objects and components are indexed, so visit may add some, but the
  // scene list is iterated directly, so visit must not create or unload scenes. Returning false
  // ends the whole walk.
  for (Scene* scene : loadedOrder_) {
    const auto& objects = scene->objects_;
    for (std::size_t i = 0; i < objects.size(); ++i) {
      GameObject& object = *objects[i];
      if (object.IsDestroyed() || object.dormant_) continue;
      if (!includeInactive && !object.activeInHierarchy_) continue;
      for (std::size_t k = 0; k < object.components_.size(); ++k) {
        Component& c = *object.components_[k];
        if (c.IsDestroyed()) continue;
        if (!includeInactive && !c.enabled_) continue;
        if (!visit(c)) return;
      }
    }
  }
}

GameObject* World::FindGameObject(std::string_view name) const {
  // Inactive objects are not found. Among equal names the first in scene order wins, so the
  // persistent scene's object comes last.
  for (Scene* scene : loadedOrder_)
    for (const auto& object : scene->objects_)
      if (object->activeInHierarchy_ && object->name() == name) return object.get();
  return nullptr;
}

// --- frame loop ------------------------------------------------------------------------------

namespace {
// A hook's id keeps its phase in the low bits, so removing it finds its list.
constexpr int kPhaseBits = 3;
static_assert(kFramePhaseCount <= (1u << kPhaseBits));
}  // namespace

World::HookId World::AddHook(FramePhase phase, int order, std::function<void()> hook) {
  const auto slot = static_cast<std::size_t>(phase);
  const ConnectionId id = hooks_[slot].Connect(std::move(hook), order);
  // Connection 5 in phase 2 becomes 5 * 8 + 2 = 42, and RemoveHook splits it back into 2 and 5. A
  // 0 is passed on unchanged, as adding the phase would make it look like a real id.
  return id == 0 ? 0 : (id << kPhaseBits) | slot;
}

void World::RemoveHook(HookId id) {
  const std::size_t slot = id & ((1u << kPhaseBits) - 1);
  if (slot < hooks_.size()) hooks_[slot].Disconnect(id >> kPhaseBits);
}

World::HookId World::AddDeactivationListener(std::function<void(GameObject&)> listener) {
  // This id carries no phase bits, so it belongs to RemoveDeactivationListener and not to
  // RemoveHook.
  return deactivationListeners_.Connect(std::move(listener));
}

void World::RemoveDeactivationListener(HookId id) { deactivationListeners_.Disconnect(id); }

void World::NotifyDeactivated(GameObject& object) { deactivationListeners_.Publish(object); }

// Hooks added or removed while their phase runs take effect afterwards, so none runs twice.
void World::RunHooks(FramePhase phase) { hooks_[static_cast<std::size_t>(phase)].Publish(); }

void World::RunStarts() {
  starting_.Run([](Component& c) {
    if (c.receiving_ && !c.started_ && !c.IsDestroyed()) {
      // Set before Start runs, so a frame stepped from inside Start does not start the component
      // again.
      c.started_ = true;
      if (c.loopHandlers_ & loop_handlers::kStart) c.Start();
    }
  });
  // Left: those queued behind the pass while it ran. One disabled meanwhile is queued again
  // when it is enabled.
  starting_.RemoveIf([](Component& c) {
    const bool leaves = c.started_ || !c.receiving_ || c.IsDestroyed();
    if (leaves) c.startQueued_ = false;
    return leaves;
  });
}

void World::Step(double unscaledSeconds) {
  time_.BeginFrame(unscaledSeconds);
  RunHooks(FramePhase::FrameStart);
  RunHooks(FramePhase::SceneLoads);

  bool started = false;
  // May run no times, once or several times in a frame. A component created during a fixed step is
  // not started until the RunStarts after the loop, so it sits out the remaining steps.
  while (time_.TakeFixedStep()) {
    if (!started) {
      RunStarts();  // start precedes a component's first physics step as well
      started = true;
    }
    fixedUpdating_.Run([](Component& c) {
      if (c.receiving_ && c.started_) c.FixedUpdate();
    });
    RunHooks(FramePhase::PhysicsStep);
  }
  time_.EndFixedSteps();

  RunStarts();
  // Disabled components stay listed and are filtered at the visit, so one switched off earlier in
  // this pass is skipped. One created during the pass is visited but not yet started, so its first
  // Update comes next frame.
  updating_.Run([](Component& c) {
    if (c.receiving_ && c.started_) c.Update();
  });
  RunHooks(FramePhase::AfterUpdate);
  lateUpdating_.Run([](Component& c) {
    if (c.receiving_ && c.started_) c.LateUpdate();
  });
  RunHooks(FramePhase::EndOfFrame);
  // Comes after the last hooks, so objects destroyed during the frame stay readable until here.
  FlushDestroyed();
  time_.EndFrame();
}

void World::Quit() {
  if (quitting_) return;
  // Set before the handlers, so a Quit called from one of them returns at once.
  quitting_ = true;
  for (std::size_t i = 0; i < behaviours_.size(); ++i) {
    Component& c = *behaviours_[i];
    if (c.awoken_ && !c.IsDestroyed()) c.OnApplicationQuit();
  }
  DestroyEverything();
}

void World::DestroyEverything() {
  // Keeps UnloadScene from creating a replacement scene for the last one unloaded.
  quitting_ = true;
  FlushDestroyed();
  // A copy, because UnloadScene takes each scene out of loadedOrder_.
  std::vector<Scene*> loaded = loadedOrder_;
  for (Scene* scene : loaded)
    if (scene != persistentScene_) UnloadScene(*scene);
  // The persistent scene goes last; it is not unloadable by game code.
  std::vector<GameObject*> roots;
  persistentScene_->GetRootGameObjects(roots);
  for (GameObject* root : roots) MarkDestroyed(*root);
  for (const auto& object : persistentScene_->objects_) DeliverDestroyHandlers(*object);
  // The lists hold plain pointers, so they are emptied before the objects are freed on the last
  // line.
  behaviours_.clear();
  starting_.Clear();
  fixedUpdating_.Clear();
  updating_.Clear();
  lateUpdating_.Clear();
  pendingObjects_.clear();
  pendingComponents_.clear();
  persistentScene_->objects_.clear();
}

}  // namespace lb
