#pragma once

#include <string>

#include "platform/scene/Object.h"

namespace lb {

// Base of data assets: objects read from `{"type": ..., fields...}` files under Resources/.
// Register a subclass like a component; the resources service owns every loaded asset.
class DataAsset : public Object {
 public:
  // Path under Resources/ without extension ("Configs/Colors"); empty for one made in memory.
  const std::string& resourcePath() const { return resourcePath_; }
  void set_resourcePath(std::string path) { resourcePath_ = std::move(path); }

  // Runs once all fields are read, before anyone else sees the asset.
  virtual void OnLoaded() {}

 protected:
  DataAsset() = default;

 private:
  std::string resourcePath_;
};

}  // namespace lb
