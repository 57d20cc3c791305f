#pragma once

#include <memory>
#include <type_traits>
#include <vector>

#include "core/KelCustomAssetSingletonBase.h"
#include "core/KelInMemoryAssets.h"
#include "core/KelLazyInstance.h"
#include "core/KelSingletons.h"
#include "platform/resources/Resources.h"

namespace lb::game {

// The first loaded data asset of the class, else one made in memory (left uninitialised).
// TConcrete provides `static constexpr std::string_view TypeName()`.
template <class TInstance, class TConcrete = TInstance>
class KelLoadedCustomAssetSingletonBase : public KelCustomAssetSingletonBase<TInstance, TConcrete> {
 public:
  // Computed once per run.
  static TInstance* Instance() {
    static_assert(std::is_convertible_v<TConcrete*, TInstance*>);
    return LazyInstance().Value([] { return CreateNewInstance(); }, TConcrete::TypeName());
  }

  static TConcrete* CreateNewInstance() {
    std::vector<TConcrete*> loaded;
    lb::Resources::Current().FindObjectsOfTypeAll(loaded);
    if (!loaded.empty()) return loaded.front();
    return &lb::World::Current().Service<KelInMemoryAssets>().Keep(std::make_unique<TConcrete>());
  }

 protected:
  KelLoadedCustomAssetSingletonBase() = default;

 private:
  struct Lazy : KelLazyInstance<TConcrete> {};
  static Lazy& LazyInstance() { return KelSingletons::StateOf<Lazy>(); }
};

}  // namespace lb::game
