#pragma once

#include <CLI/CLI.hpp>
#include <cstdint>
#include <optional>
#include <string_view>

namespace lb::game {

// Checks of option values as a person types them. CLI11 alone reads 0x1 as 1 and 010 as 8, and
// lets nan and inf through its range checks; these accept plain decimal text only, and put the
// value back in canonical form so that CLI11's own conversion cannot read it another way.

// A whole number in decimal digits, from `min` to `max` (min >= 0).
CLI::Validator DecimalWhole(std::int64_t min, std::int64_t max);
// Seconds in decimal notation ("0.5", "600", "1e3"), finite and above zero.
CLI::Validator PositiveSeconds();
// Anything but the empty string, which would otherwise stand for "not given".
CLI::Validator NonEmptyPath();

// A window size in points, "<width>x<height>" in decimal digits, each from 1 to kMostWindowPoints.
struct WindowSize {
  static constexpr int kMostWindowPoints = 16384;  // beyond any display, and far from overflowing GL sizes
  int width = 0;
  int height = 0;
};
std::optional<WindowSize> ReadWindowSize(std::string_view text);
CLI::Validator WindowSizeText();

}  // namespace lb::game
