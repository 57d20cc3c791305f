#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "core/IKelInitializable.h"
#include "core/IKelNamable.h"
#include "core/KelSingletons.h"
#include "platform/lifecycle/World.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"

namespace lb::game {

// Common part of the singleton components. TConcrete is the component class that is found or
// created and must provide `static constexpr std::string_view TypeName()`, its bare class name;
// TInstance is what Instance hands out (the same class unless a subclass says otherwise).
template <class TInstance, class TConcrete = TInstance>
class KelSingletonBase : public lb::Component, public IKelInitializable, public IKelNamable {
 public:
  // Set when the application quits or any component of the class is destroyed; never cleared.
  static bool IsShuttingDown() { return Flags().isShuttingDown; }

  bool IsInitialized() const override { return isInitialized_; }
  const std::string& Name() const override { return name_; }
  void SetName(std::string name) override { name_ = std::move(name); }

  // Overrides call these as part of their own handlers.
  void OnApplicationQuit() override { Flags().isShuttingDown = true; }
  void OnDestroy() override { Flags().isShuttingDown = true; }

  void Initialize() override { SetIsInitialized(true); }

  std::string_view typeName() const override { return TConcrete::TypeName(); }

  // The first active component of the class in any loaded scene, else a new one on a new object
  // of the active scene; none once the class is shutting down.
  static TConcrete* CreateNewInstance();

 protected:
  KelSingletonBase() = default;

  virtual void SetIsInitialized(bool value) { isInitialized_ = value; }

 private:
  struct ClassFlags {
    bool isShuttingDown = false;
    void Reset() { isShuttingDown = false; }
  };
  static ClassFlags& Flags() { return KelSingletons::StateOf<ClassFlags>(); }

  bool isInitialized_ = false;
  std::string name_;
};

template <class TInstance, class TConcrete>
TConcrete* KelSingletonBase<TInstance, TConcrete>::CreateNewInstance() {
  static_assert(std::is_base_of_v<KelSingletonBase, TConcrete>);
  lb::World& world = lb::World::Current();
  if (TConcrete* found = world.FindObjectOfType<TConcrete>()) return found;
  // A quitting world is being torn down: nothing may be created into it either.
  if (IsShuttingDown() || world.isQuitting()) {
    lb::Log::Warning("[{0}] Instance is already destroyed. Returning null.", TConcrete::TypeName());
    return nullptr;
  }
  lb::GameObject& object = world.CreateGameObject();
  TConcrete& component = object.AddComponent<TConcrete>();
  object.set_name(component.Name().empty() ? std::string(TConcrete::TypeName()) : component.Name());
  component.Initialize();
  return &component;
}

}  // namespace lb::game
