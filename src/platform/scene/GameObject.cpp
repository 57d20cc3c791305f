/*
 * Works out whether an object is active in its hierarchy and delivers the lifecycle handlers that
 * follow. SetActive and OnParentChanged both go through RefreshActivation, which settles the flags
 * of the whole subtree and then walks it again to call Awake and OnEnable, or OnDisable. Handlers
 * may call back into this code during the walk, so a component's flags are set before its handler
 * runs.
 */
#include "platform/scene/GameObject.h"

#include "platform/scene/Scene.h"

namespace lb {

GameObject::GameObject(std::string name, Scene& scene, bool dormant) : scene_(&scene), dormant_(dormant) {
  set_name(std::move(name));
  auto transform = std::unique_ptr<Transform>(new Transform());
  transform_ = transform.get();
  transform_->gameObject_ = this;
  transform_->awoken_ = true;
  components_.push_back(std::move(transform));
  // A new object has no parent and is active itself, so only dormancy can hold it back.
  activeInHierarchy_ = !dormant_;
}

GameObject::~GameObject() = default;

Component& GameObject::AddComponent(std::unique_ptr<Component> component) {
  Component& added = *component;
  added.gameObject_ = this;
  components_.push_back(std::move(component));
  ++componentsAdded_;
  scene_->host().RegisterComponent(added);
  if (activeInHierarchy_) {
    added.awoken_ = true;
    added.Awake();
    // Awake may have deactivated the object, or switched the component off and on again, which
    // already delivered its enable.
    if (activeInHierarchy_ && added.enabled_ && !added.receiving_ && !added.IsDestroyed()) {
      added.DeliverEnable();
    }
  }
  return added;
}

void GameObject::SetActive(bool value) {
  if (activeSelf_ == value) return;
  activeSelf_ = value;
  RefreshActivation();
}

bool GameObject::ParentActive() const {
  const Transform* parent = transform_->parent();
  return !parent || parent->gameObject().activeInHierarchy_;
}

void GameObject::RefreshActivation() {
  const bool was = activeInHierarchy_;
  UpdateHierarchyFlags(ParentActive());
  if (was == activeInHierarchy_) return;
  if (activeInHierarchy_)
    DeliverActivation();
  else
    DeliverDeactivation();
}

void GameObject::UpdateHierarchyFlags(bool parentActive) {
  activeInHierarchy_ = parentActive && activeSelf_ && !dormant_ && !IsDestroyed();
  for (Transform* child : transform_->children()) child->gameObject().UpdateHierarchyFlags(activeInHierarchy_);
}

// Handlers may change the hierarchy; every step re-checks that this object is still active.
void GameObject::DeliverActivation() {
  // Walked by index because a handler may add components, and the growing vector would invalidate
  // iterators.
  for (std::size_t i = 0; i < components_.size(); ++i) {
    if (!activeInHierarchy_) return;
    Component& c = *components_[i];
    if (c.IsDestroyed()) continue;
    if (!c.awoken_) {
      c.awoken_ = true;
      c.Awake();
      if (!activeInHierarchy_) return;
    }
    if (c.enabled_ && !c.receiving_ && !c.IsDestroyed()) {
      c.DeliverEnable();
    }
  }
  const auto& children = transform_->children();
  for (std::size_t i = 0; i < children.size(); ++i) {
    if (!activeInHierarchy_) return;
    GameObject& child = children[i]->gameObject();
    // A child switched off by itself stays inactive, and its whole subtree is passed over.
    if (child.activeInHierarchy_) child.DeliverActivation();
  }
}

// Parent first, components in order.
void GameObject::DeliverDeactivation() {
  scene_->host().NotifyDeactivated(*this);
  for (std::size_t i = 0; i < components_.size(); ++i) {
    if (activeInHierarchy_) return;
    Component& c = *components_[i];
    if (c.receiving_) {
      c.receiving_ = false;
      c.OnDisable();
    }
  }
  const auto& children = transform_->children();
  for (std::size_t i = 0; i < children.size(); ++i) {
    GameObject& child = children[i]->gameObject();
    // Children that were inactive before are visited too; their components have receiving_ false
    // and get no second OnDisable.
    if (!child.activeInHierarchy_) child.DeliverDeactivation();
  }
}

void GameObject::OnParentChanged() {
  const Transform* parent = transform_->parent();
  // The scene changes first, so handlers run by RefreshActivation already see the new one.
  if (parent && &parent->gameObject().scene() != scene_) MoveToScene(parent->gameObject().scene());
  RefreshActivation();
}

void GameObject::MoveToScene(Scene& target) {
  if (scene_ != &target) {
    auto owned = scene_->Release(*this);
    target.Adopt(std::move(owned));
  }
  // A scene lists children beside their parents, so each descendant has to be moved by itself.
  for (Transform* child : transform_->children()) child->gameObject().MoveToScene(target);
}

}  // namespace lb
