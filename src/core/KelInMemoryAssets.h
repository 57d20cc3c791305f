#pragma once

#include <memory>
#include <vector>

#include "platform/data/DataAsset.h"
#include "platform/lifecycle/World.h"

namespace lb::game {

// Owns data assets made in memory rather than loaded, so they live as long as the loaded ones:
// until the world goes.
class KelInMemoryAssets final : public lb::WorldService {
 public:
  explicit KelInMemoryAssets(lb::World&) {}

  template <class T>
  T& Keep(std::unique_ptr<T> asset) {
    T& kept = *asset;
    assets_.push_back(std::move(asset));
    return kept;
  }

 private:
  std::vector<std::unique_ptr<lb::DataAsset>> assets_;
};

}  // namespace lb::game
