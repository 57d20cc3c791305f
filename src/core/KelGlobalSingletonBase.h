#pragma once

#include <type_traits>

#include "core/KelLazyInstance.h"
#include "core/KelSingletonBase.h"

namespace lb::game {

// One component for the whole run: found in a loaded scene or created on first access, kept
// across scene loads. Later copies destroy themselves.
template <class TInstance, class TConcrete = TInstance>
class KelGlobalSingletonBase : public KelSingletonBase<TInstance, TConcrete> {
  using Base = KelSingletonBase<TInstance, TConcrete>;

 public:
  // Found or created at most once per run; afterwards always that answer, which reads as none
  // once its component is gone.
  static TInstance* Instance() {
    static_assert(std::is_convertible_v<TConcrete*, TInstance*>);
    return LazyInstance().Value([] { return Base::CreateNewInstance(); }, TConcrete::TypeName());
  }

  // Overrides call this first.
  void Awake() override {
    auto& lazy = LazyInstance();
    if (lazy.IsValueCreated() && static_cast<const lb::Component*>(lazy.Peek()) != this) {
      lb::Destroy(this->gameObject());  // a duplicate, e.g. from a scene loaded a second time
      return;
    }
    lb::WorldOf(*this).DontDestroyOnLoad(this->gameObject());
  }

 protected:
  KelGlobalSingletonBase() = default;

 private:
  struct Lazy : KelLazyInstance<TConcrete> {};  // one per class
  static Lazy& LazyInstance() { return KelSingletons::StateOf<Lazy>(); }
};

}  // namespace lb::game
