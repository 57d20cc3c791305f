/*
 * Converts colours to their names and back through one shared table, with an empty or absent
 * result for anything outside it.
 */
#include "race/ColorObj.h"

#include <array>

namespace lb::game {

namespace {
// Indexed by the enumerator's value, so the order must follow ColorObj: 2 gives "Pink", and "Pink"
// gives 2.
constexpr std::array<std::string_view, 5> kNames{"Blue", "Green", "Pink", "Purple", "None"};
}  // namespace

std::string_view ToString(ColorObj color) {
  // A negative value becomes a huge index here, so the single upper check rejects it too.
  const auto index = static_cast<std::size_t>(color);
  return index < kNames.size() ? kNames[index] : std::string_view{};
}

std::optional<ColorObj> ColorObjFromString(std::string_view name) {
  for (std::size_t i = 0; i < kNames.size(); ++i)
    if (kNames[i] == name) return static_cast<ColorObj>(i);
  return std::nullopt;
}

}  // namespace lb::game
