/*
 * Looks layers up by name or number in one list, where a layer's number is its position.
 */
#include "platform/data/LayerTable.h"

namespace lb {

int LayerTable::NameToLayer(std::string_view name) const {
  // An empty name never matches, so unnamed slots cannot be found; of equal names the lowest index
  // wins.
  for (std::size_t i = 0; i < names_.size(); ++i)
    if (!name.empty() && names_[i] == name) return static_cast<int>(i);
  return -1;
}

std::string LayerTable::LayerToName(int layer) const {
  if (layer < 0 || static_cast<std::size_t>(layer) >= names_.size()) return {};
  return names_[static_cast<std::size_t>(layer)];
}

}  // namespace lb
