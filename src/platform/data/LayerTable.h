#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lb {

// Names of the physics and rendering layers, by index; at most 32 so that masks fit an int.
class LayerTable {
 public:
  static constexpr int kMaxLayers = 32;

  LayerTable() : names_{"Default"} {}
  explicit LayerTable(std::vector<std::string> names) : names_(std::move(names)) {}

  // -1 when no layer has that name.
  int NameToLayer(std::string_view name) const;
  // Empty for an index without a layer.
  std::string LayerToName(int layer) const;
  const std::vector<std::string>& names() const { return names_; }

 private:
  std::vector<std::string> names_;
};

}  // namespace lb
