#pragma once

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/KelSceneSingletonBase.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"

namespace lb::game {

// Snapshot, taken when the level starts, of the behaviour components of every active object;
// objects made later are not in it.
class ReferenceManager : public KelSceneSingletonBase<ReferenceManager> {
 public:
  static constexpr std::string_view TypeName() { return "ReferenceManager"; }

  // Keyed by instanceId; the transform is not a behaviour and is left out.
  using ReferenceMap = std::unordered_map<std::uint64_t, std::vector<lb::Ref<lb::Component>>>;

  void Awake() override;
  void OnDestroy() override;

  // The first cached component of the object that is a T, else none.
  template <class T>
  T* GetReference(const lb::GameObject& object) const {
    auto entry = references.find(object.instanceId());
    if (entry == references.end()) return nullptr;
    for (const lb::Ref<lb::Component>& component : entry->second)
      if (auto* typed = dynamic_cast<T*>(component.get())) return typed;
    return nullptr;
  }

 private:
  ReferenceMap references;
};

}  // namespace lb::game
