#pragma once

#include <string>
#include <string_view>

#include "platform/data/DataAsset.h"
#include "platform/math/Rgba.h"

namespace lb {

// Surface look of a renderer. Shared as a data asset (Resources/Materials/*.json) or owned by one
// renderer as its own instance.
class Material final : public DataAsset {
 public:
  Material() = default;
  explicit Material(Rgba colour) : color(colour) {}
  // A copy for one renderer; its colour changes leave the original alone.
  Material(const Material& original);
  Material& operator=(const Material&) = delete;

  Rgba color = Rgba::white;
};

}  // namespace lb
