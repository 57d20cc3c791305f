#pragma once

#include <cstddef>
#include <cstdint>
#include <memory_resource>
#include <unordered_map>
#include <vector>

#include "core/KelSceneSingletonBase.h"
#include "platform/lifecycle/World.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"

namespace lb::game {

// Per-level cache from scene object to its TGet component, so that tests run every frame cost one
// hash look-up instead of a component search. Entries whose component was destroyed stay and
// read as none.
template <class T, class TGet>
class RegistryContainerBase : public KelSceneSingletonBase<T> {
 public:
  // Keyed by instanceId: unique for the run, so a new object never meets a dead one's entry.
  using RegistryMap = std::unordered_map<std::uint64_t, lb::Ref<TGet>>;

  // The cached component; else the object's own one, cached; else the default. A miss is not
  // cached, so a component added later is found by the next call.
  TGet* Get(const lb::GameObject& object) {
    const std::uint64_t id = object.instanceId();
    if (auto entry = registry.find(id); entry != registry.end()) return GetObjectValue(object, entry->second);
    // The component search is the costly part; it is repeated only once the object gained a component.
    const auto missed = misses.find(id);
    if (missed != misses.end() && missed->second == object.componentsAdded()) return GetDefaultValue();
    if (TGet* own = object.GetComponent<TGet>()) {
      if (missed != misses.end()) misses.erase(missed);
      registry.emplace(id, own);
      return own;
    }
    misses.insert_or_assign(id, object.componentsAdded());
    return GetDefaultValue();
  }

  // Caches every active TGet of the loaded scenes; objects looked up earlier keep their entry.
  void Start() override {
    misses.reserve(kMissesReserved);
    std::vector<TGet*> found;
    lb::WorldOf(*this).FindObjectsOfType(found);
    for (TGet* component : found) registry.try_emplace(component->gameObject().instanceId(), component);
  }

 protected:
  RegistryContainerBase() = default;

  // The value for an object that carries no TGet.
  virtual TGet* GetDefaultValue() = 0;
  // The value for a registered object; `registered` is its entry, already looked up by Get.
  virtual TGet* GetObjectValue(const lb::GameObject& object, const lb::Ref<TGet>& registered) = 0;

  // Live and not marked for destruction, else none.
  static TGet* Live(TGet* component) { return component && !component->IsDestroyed() ? component : nullptr; }

  const RegistryMap& Registry() const { return registry; }
  void SetRegistry(RegistryMap replacement) { registry = std::move(replacement); }

 private:
  RegistryMap registry;
  // Room for the bare objects of a level, taken before its first frame, so that meeting a new one
  // mid-race (a stage's cannon, a lane first stepped on) allocates nothing.
  static constexpr std::size_t kMissesReserved = 512;
  static constexpr std::size_t kMissArenaBytes = 32 * 1024;
  std::pmr::monotonic_buffer_resource missArena{kMissArenaBytes};
  // Objects found without a TGet, with their count of components added at that search.
  std::pmr::unordered_map<std::uint64_t, std::uint32_t> misses{&missArena};
};

}  // namespace lb::game
