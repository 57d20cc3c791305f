#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace lb::game {

// A racer's colour, shared by everything that belongs to that racer.
enum class ColorObj : std::int32_t { Blue = 0, Green = 1, Pink = 2, Purple = 3, None = 4 };

// The colour's name as text ("Blue"); per-colour resource paths end in it. Empty when the value
// is outside the enumeration.
std::string_view ToString(ColorObj color);
std::optional<ColorObj> ColorObjFromString(std::string_view name);

}  // namespace lb::game
