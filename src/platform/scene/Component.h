#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/scene/Object.h"

namespace lb {

class GameObject;
class Transform;
class Collider;
struct Collision;

// The frame-loop handlers a component class has; the loop visits a component only in the passes
// whose handler its class overrides.
namespace loop_handlers {
inline constexpr std::uint8_t kStart = 1 << 0;
inline constexpr std::uint8_t kFixedUpdate = 1 << 1;
inline constexpr std::uint8_t kUpdate = 1 << 2;
inline constexpr std::uint8_t kLateUpdate = 1 << 3;
inline constexpr std::uint8_t kAll = kStart | kFixedUpdate | kUpdate | kLateUpdate;
}  // namespace loop_handlers

// Base of all behaviour attached to a GameObject. The handlers are called by the engine at the
// moments of the frame loop; each defaults to nothing.
class Component : public Object {
 public:
  GameObject& gameObject() const { return *gameObject_; }
  // False only between making a component and adding it to an object.
  bool hasGameObject() const { return gameObject_ != nullptr; }
  Transform& transform() const;

  // The component's own switch; a Transform is always enabled.
  bool enabled() const { return enabled_; }
  void set_enabled(bool value);
  // Enabled and on an object that is active in the hierarchy (and not being destroyed).
  bool isActiveAndEnabled() const { return receiving_; }

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

  // Name under which data files and the log know this type.
  virtual std::string_view typeName() const { return "Component"; }

  // Lifecycle handlers.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationQuit() {}
  // Physics callbacks, raised after the physics step.
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}
  virtual void OnTriggerEnter(Collider& /*other*/) {}

  bool hasAwoken() const { return awoken_; }
  bool hasStarted() const { return started_; }
  // loop_handlers bits of the passes this component takes part in.
  std::uint8_t loopHandlers() const { return loopHandlers_; }

 protected:
  Component() = default;

 private:
  friend class GameObject;
  friend class World;
  template <class T, class... Args>
  friend std::unique_ptr<T> MakeComponent(Args&&... args);
  // Marks it receiving and runs the enable handler; a component not started yet waits for its start.
  void DeliverEnable();

  GameObject* gameObject_ = nullptr;  // the owner; outlives the component
  std::uint64_t creationOrder_ = 0;   // from 1 once the world knows it; transforms keep 0
  // Made without knowing the class (MakeComponent knows it): every pass, which is always right.
  std::uint8_t loopHandlers_ = loop_handlers::kAll;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool receiving_ = false;    // enable handler delivered, disable handler not yet
  bool startQueued_ = false;  // in the world's list of starts to run
};

// The loop handlers T overrides. &T::Update names Component::Update unless T or a base between
// redeclares it; a redeclaration the caller cannot see (private) counts as an override.
template <class T>
constexpr std::uint8_t LoopHandlersOf() {
  using Handler = void (Component::*)();
  std::uint8_t handlers = 0;
  if constexpr (!requires {
                  { &T::Start } -> std::same_as<Handler>;
                })
    handlers |= loop_handlers::kStart;
  if constexpr (!requires {
                  { &T::FixedUpdate } -> std::same_as<Handler>;
                })
    handlers |= loop_handlers::kFixedUpdate;
  if constexpr (!requires {
                  { &T::Update } -> std::same_as<Handler>;
                })
    handlers |= loop_handlers::kUpdate;
  if constexpr (!requires {
                  { &T::LateUpdate } -> std::same_as<Handler>;
                })
    handlers |= loop_handlers::kLateUpdate;
  return handlers;
}

// A new component that the frame loop visits only in the passes its class has handlers for.
template <class T, class... Args>
std::unique_ptr<T> MakeComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>);
  auto component = std::make_unique<T>(std::forward<Args>(args)...);
  static_cast<Component&>(*component).loopHandlers_ = LoopHandlersOf<T>();
  return component;
}

}  // namespace lb
