#pragma once

#include <string>
#include <string_view>

#include "platform/scene/Object.h"

namespace lb {

class GameObject;
class Transform;
class Collider;
struct Collision;

// Base of all behaviour attached to a GameObject. The handlers are called by the engine at the
// moments of the frame loop; each defaults to nothing.
class Component : public Object {
 public:
  GameObject& gameObject() const { return *gameObject_; }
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

 protected:
  Component() = default;

 private:
  friend class GameObject;
  friend class World;
  GameObject* gameObject_ = nullptr;  // the owner; outlives the component
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool receiving_ = false;  // enable handler delivered, disable handler not yet
};

}  // namespace lb
