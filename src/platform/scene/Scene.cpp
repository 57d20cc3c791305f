/*
 * Keeps the flat list that owns a scene's objects, children included, and hands ownership to
 * another scene through Release and Adopt. Objects marked destroyed stay listed until
 * RemoveDestroyed, so the root queries filter them out.
 */
#include "platform/scene/Scene.h"

#include <algorithm>

namespace lb {

Scene::~Scene() = default;

void Scene::GetRootGameObjects(std::vector<GameObject*>& out) const {
  for (const auto& object : objects_)
    if (!object->transform().parent() && !object->IsDestroyed()) out.push_back(object.get());
}

std::size_t Scene::rootCount() const {
  return static_cast<std::size_t>(std::count_if(
      objects_.begin(), objects_.end(), [](const auto& o) { return !o->transform().parent() && !o->IsDestroyed(); }));
}

GameObject& Scene::Adopt(std::unique_ptr<GameObject> object) {
  object->scene_ = this;
  objects_.push_back(std::move(object));
  return *objects_.back();
}

std::unique_ptr<GameObject> Scene::Release(GameObject& object) {
  auto it = std::find_if(objects_.begin(), objects_.end(), [&](const auto& o) { return o.get() == &object; });
  if (it == objects_.end()) return nullptr;
  auto owned = std::move(*it);
  // Erasing in place keeps the remaining objects in order, which GetRootGameObjects passes on to
  // its callers.
  objects_.erase(it);
  return owned;
}

void Scene::RemoveDestroyed() {
  std::erase_if(objects_, [](const auto& o) { return o->IsDestroyed(); });
}

}  // namespace lb
