#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "platform/scene/Transform.h"

namespace lb {

class Scene;

// A named thing in a scene: a transform plus the components that give it behaviour.
// The scene owns game objects; a game object owns its components.
class GameObject final : public Object {
 public:
  ~GameObject() override;

  Transform& transform() const { return *transform_; }
  Scene& scene() const { return *scene_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Activating runs creation handlers the first time, then enable handlers; deactivating runs
  // the disable handlers of every enabled component below, parent first.
  void SetActive(bool value);

  // Under construction by a loader: counts as inactive until the loader wakes it.
  bool isDormant() const { return dormant_; }

  int layer() const { return layer_; }
  void set_layer(int layer) { layer_ = layer; }

  // Adds a component; on an active object its creation and enable handlers run at once,
  // on an inactive one when the object first becomes active.
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto component = MakeComponent<T>(std::forward<Args>(args)...);
    T& added = *component;
    AddComponent(std::move(component));
    return added;
  }
  Component& AddComponent(std::unique_ptr<Component> component);

  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* typed = dynamic_cast<T*>(c.get()); typed && !c->IsDestroyed()) return typed;
    return nullptr;
  }
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    for (const auto& c : components_)
      if (auto* typed = dynamic_cast<T*>(c.get()); typed && !c->IsDestroyed()) out.push_back(typed);
  }
  // Depth first, self included; inactive objects are skipped unless asked for.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* own = GetComponent<T>()) return own;
    for (Transform* child : transform_->children())
      if (T* found = child->gameObject().GetComponentInChildren<T>(includeInactive)) return found;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return;
    GetComponents(out);
    for (Transform* child : transform_->children()) child->gameObject().GetComponentsInChildren(out, includeInactive);
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const Transform* t = transform_; t; t = t->parent())
      if (T* found = t->gameObject().GetComponent<T>()) return found;
    return nullptr;
  }

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  // Counts every component ever added; a search that found nothing holds while this is unchanged.
  std::uint32_t componentsAdded() const { return componentsAdded_; }

 private:
  friend class World;
  friend class Scene;
  friend class Transform;
  GameObject(std::string name, Scene& scene, bool dormant);

  // Recomputes activeInHierarchy below this object and delivers the handlers it implies.
  void RefreshActivation();
  void UpdateHierarchyFlags(bool parentActive);
  void DeliverActivation();
  void DeliverDeactivation();
  bool ParentActive() const;
  // After re-parenting: follow the parent's scene and its activation.
  void OnParentChanged();
  void MoveToScene(Scene& scene);

  Scene* scene_;                    // the owner
  Transform* transform_ = nullptr;  // components_[0]
  std::vector<std::unique_ptr<Component>> components_;
  std::uint32_t componentsAdded_ = 0;
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool dormant_ = false;  // under construction by a loader: counts as inactive
};

template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
  return gameObject_->GetComponentInParent<T>();
}

}  // namespace lb
