#pragma once

#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/KelCustomAssetSingletonBase.h"
#include "core/KelInMemoryAssets.h"
#include "core/KelLazyInstance.h"
#include "core/KelSingletons.h"
#include "platform/resources/Resources.h"

namespace lb::game {

// The first data asset of the class under InstanceLookupPath in the resource folders, else one
// made in memory and initialised. TConcrete provides `static constexpr std::string_view
// TypeName()` and may hide InstanceLookupPath with its own.
template <class TInstance, class TConcrete = TInstance>
class KelResourcesCustomAssetSingletonBase : public KelCustomAssetSingletonBase<TInstance, TConcrete> {
 public:
  // Folder under Resources/ to search; empty is the whole of it.
  static std::string_view InstanceLookupPath() { return {}; }

  // Computed once per run.
  static TInstance* Instance() {
    static_assert(std::is_convertible_v<TConcrete*, TInstance*>);
    return LazyInstance().Value([] { return CreateNewInstance(); }, TConcrete::TypeName());
  }

  static TConcrete* CreateNewInstance() {
    std::vector<TConcrete*> found;
    lb::Resources::Current().LoadAll(TConcrete::InstanceLookupPath(), found);
    if (!found.empty()) return found.front();  // as stored, not initialised again
    auto& made = lb::World::Current().Service<KelInMemoryAssets>().Keep(std::make_unique<TConcrete>());
    made.Initialize();
    return &made;
  }

 protected:
  KelResourcesCustomAssetSingletonBase() = default;

 private:
  struct Lazy : KelLazyInstance<TConcrete> {};
  static Lazy& LazyInstance() { return KelSingletons::StateOf<Lazy>(); }
};

}  // namespace lb::game
