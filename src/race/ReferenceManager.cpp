/*
 * Walks the loaded scenes once, in Awake, and files components under their object's id for
 * GetReference to search.
 */
#include "race/ReferenceManager.h"

#include "platform/lifecycle/World.h"
#include "platform/scene/Scene.h"

namespace lb::game {

void ReferenceManager::Awake() {
  for (lb::Scene* scene : lb::WorldOf(*this).loadedScenes()) {
    for (const auto& object : scene->objects()) {
      // An object inactive at this moment gets no entry, so GetReference finds nothing for it even
      // after it is activated.
      if (object->IsDestroyed() || !object->activeInHierarchy()) continue;
      std::vector<lb::Ref<lb::Component>> behaviours;
      for (const auto& component : object->components())
        if (component.get() != &object->transform() && !component->IsDestroyed())
          behaviours.emplace_back(component.get());
      if (!behaviours.empty()) references.emplace(object->instanceId(), std::move(behaviours));
    }
  }
}

void ReferenceManager::OnDestroy() {
  KelSceneSingletonBase::OnDestroy();
  references.clear();
}

}  // namespace lb::game
