#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "analytics/IKelAdsManager.h"
#include "core/KelGlobalSingletonBase.h"
#include "platform/log/Log.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Ref.h"

namespace lb {
class ComponentRegistry;
}

namespace lb::game {

// Name of the platform the program runs on, for messages.
std::string_view KelRunningPlatformName();
// The fake manager singleton, which stands in where no ad network serves the platform.
IKelAdsManager* KelFakeAdsManagerInstance();

// Base of the global ads-manager singletons: finds the unit identifiers of the build's platform
// in a data asset and falls back on the fake manager where no ad network serves the platform.
template <class T>
class KelAdsManagerBase : public KelGlobalSingletonBase<T>, public IKelAdsManager {
  using Singleton = KelGlobalSingletonBase<T>;

 public:
  bool IsSupportedPlatform() const override { return true; }
  bool IsTestAdsEnabled() const override { return false; }

  // The identifiers set, else the asset <directory>Kel<platform>[Test]AdUnitIds, looked up
  // once found; none (with an error) when there is no such asset.
  KelAdUnitIds* AdUnitIds() override;
  // Setting identifiers stops any lookup.
  void SetAdUnitIds(KelAdUnitIds* adUnitIds) override { adUnitIds_ = adUnitIds; }
  const std::string& AdUnitIdsDirectory() const override { return adUnitIdsDirectory_; }
  void SetAdUnitIdsDirectory(std::string directory) override { adUnitIdsDirectory_ = std::move(directory); }

  // On an unsupported platform: the fake manager takes over, with a warning.
  void Initialize() override;
  // The singleton base and the manager interface both declare this; one answer serves both.
  bool IsInitialized() const override { return Singleton::IsInitialized(); }

 protected:
  KelAdsManagerBase() = default;

  // Part of the asset name; a build whose platform has no name gives none, and no lookup.
  virtual std::string_view BuildPlatformName() const { return "Android"; }

  // Must be a component (the fake manager is); reads as none once it is gone.
  virtual IKelAdsManager* FakeAdsManager() const { return dynamic_cast<IKelAdsManager*>(fakeAdsManager_.get()); }
  virtual void SetFakeAdsManager(IKelAdsManager* manager) { fakeAdsManager_ = dynamic_cast<lb::Component*>(manager); }

 private:
  friend void RegisterAnalyticsComponents(lb::ComponentRegistry& registry);

  lb::Ref<KelAdUnitIds> adUnitIds_;
  std::string adUnitIdsDirectory_ = "Monetization/Ads/AdUnitIds/";
  lb::Ref<lb::Component> fakeAdsManager_;
};

template <class T>
KelAdUnitIds* KelAdsManagerBase<T>::AdUnitIds() {
  if (adUnitIds_) return adUnitIds_.get();
  if (!IsSupportedPlatform()) return nullptr;
  if (const std::string_view platform = BuildPlatformName(); !platform.empty()) {
    std::string path = AdUnitIdsDirectory();
    path.append("Kel").append(platform).append(IsTestAdsEnabled() ? "Test" : "").append("AdUnitIds");
    adUnitIds_ = lb::Resources::Current().Load<KelAdUnitIds>(path);
    if (adUnitIds_) return adUnitIds_.get();
  }
  const std::string message = "Could not find any 'KelAdUnitIds' file under '" + AdUnitIdsDirectory() + "' path";
  lb::Log::Error(std::string_view(message));
  return nullptr;
}

template <class T>
void KelAdsManagerBase<T>::Initialize() {
  if (IsSupportedPlatform()) return;  // a concrete manager does its own set-up
  SetFakeAdsManager(KelFakeAdsManagerInstance());
  this->SetIsInitialized(true);
  lb::Log::Warning("{0} is unsupported platform for 'Tarnwick Ads'. Using fake one.", KelRunningPlatformName());
}

}  // namespace lb::game
