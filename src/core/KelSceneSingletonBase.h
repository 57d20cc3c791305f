#pragma once

#include <mutex>
#include <type_traits>

#include "core/KelSingletonBase.h"
#include "platform/scene/Ref.h"

namespace lb::game {

// The component of the class in the loaded level; looked up again once the level's one is gone.
template <class TInstance, class TConcrete = TInstance>
class KelSceneSingletonBase : public KelSingletonBase<TInstance, TConcrete> {
  using Base = KelSingletonBase<TInstance, TConcrete>;

 public:
  static TInstance* Instance();

 protected:
  KelSceneSingletonBase() = default;

 private:
  struct SceneInstance {
    // Recursive: a component created here may ask for Instance from its creation handler.
    std::recursive_mutex lockObject;
    lb::Ref<TConcrete> instance;  // reads as none once the level's component was removed
    void Reset() {
      std::lock_guard lock(lockObject);
      instance.reset();
    }
  };
  static SceneInstance& Shared() { return KelSingletons::StateOf<SceneInstance>(); }
};

template <class TInstance, class TConcrete>
TInstance* KelSceneSingletonBase<TInstance, TConcrete>::Instance() {
  static_assert(std::is_convertible_v<TConcrete*, TInstance*>);
  SceneInstance& shared = Shared();
  std::lock_guard lock(shared.lockObject);
  if (!shared.instance) shared.instance = Base::CreateNewInstance();
  return shared.instance.get();
}

}  // namespace lb::game
