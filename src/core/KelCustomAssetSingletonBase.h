/*
 * Keeps one flag that Initialize raises through a virtual setter, so a subclass can react to the
 * change.
 */
#pragma once

#include "core/IKelInitializable.h"
#include "platform/data/DataAsset.h"

namespace lb::game {

// Common part of the singleton data assets.
template <class TInstance, class TConcrete = TInstance>
class KelCustomAssetSingletonBase : public lb::DataAsset, public IKelInitializable {
 public:
  bool IsInitialized() const override { return isInitialized_; }
  void Initialize() override { SetIsInitialized(true); }

 protected:
  KelCustomAssetSingletonBase() = default;

  // An override must call this one, or IsInitialized keeps its old answer.
  virtual void SetIsInitialized(bool value) { isInitialized_ = value; }

 private:
  bool isInitialized_ = false;
};

}  // namespace lb::game
