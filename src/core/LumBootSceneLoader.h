#pragma once

#include <string_view>

#include "core/KelLoadedCustomAssetSingletonBase.h"

namespace lb::game {

// Boot data asset; carries nothing yet.
class LumBootSceneLoader : public KelLoadedCustomAssetSingletonBase<LumBootSceneLoader> {
 public:
  static constexpr std::string_view TypeName() { return "LumBootSceneLoader"; }
};

}  // namespace lb::game
