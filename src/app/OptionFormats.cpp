/*
 * Builds the CLI11 validators for option text and parses window sizes. A validator accepts a value
 * by returning an empty string and refuses it by returning the message to show. For numbers, a
 * regular expression settles the shape first, then from_chars converts the text and the range is
 * checked. WindowSizeText asks ReadWindowSize itself, so the check and the parser accept the same
 * texts.
 */
#include "app/OptionFormats.h"

#include <charconv>
#include <cmath>
#include <regex>
#include <string>

namespace lb::game {

CLI::Validator DecimalWhole(std::int64_t min, std::int64_t max) {
  const std::string range = std::to_string(min) + " to " + std::to_string(max);
  return CLI::Validator(
      [min, max, range](std::string& text) -> std::string {
        std::string wanted = "must be a whole number from " + range + " in decimal digits, not \"" + text + "\"";
        static const std::regex digits("[0-9]+");
        // The whole text must match, so "+5", " 5" and "0x1" all stop here.
        if (!std::regex_match(text, digits)) return wanted;
        std::int64_t value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // A digit string too long for 64 bits fits the pattern, but from_chars reports it as an
        // error.
        if (error != std::errc() || end != text.data() + text.size() || value < min || value > max) return wanted;
        text = std::to_string(value);  // no leading zero left to read as octal
        return {};
      },
      "in " + range);
}

CLI::Validator PositiveSeconds() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        std::string wanted = "must be a number of seconds above 0 in decimal notation, not \"" + text + "\"";
        // Takes "5", "5.", ".5" and "1e3", but not "." or "-1"; nan and inf cannot match either.
        static const std::regex decimal(R"(([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?)");
        if (!std::regex_match(text, decimal)) return wanted;
        double value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // "1e999" fits the pattern but fails in from_chars, and "0.0" is refused as not above
        // zero.
        if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value) || value <= 0)
          return wanted;
        return {};
      },
      "seconds above 0");
}

CLI::Validator NonEmptyPath() {
  return CLI::Validator([](std::string& text) -> std::string { return text.empty() ? "must not be empty" : ""; },
                        "not empty");
}

std::optional<WindowSize> ReadWindowSize(std::string_view text) {
  static const std::regex shape("([0-9]+)x([0-9]+)");
  std::match_results<std::string_view::const_iterator> parts;
  if (!std::regex_match(text.begin(), text.end(), parts, shape)) return std::nullopt;
  auto side = [](const auto& part) -> std::optional<int> {
    int value = 0;
    // The pattern gives each part at least one digit, so its first character can be dereferenced.
    const auto [end, error] = std::from_chars(&*part.first, &*part.first + part.length(), value);
    if (error != std::errc() || value < 1 || value > WindowSize::kMostWindowPoints) return std::nullopt;
    return value;
  };
  const auto width = side(parts[1]);
  const auto height = side(parts[2]);
  if (!width || !height) return std::nullopt;
  return WindowSize{*width, *height};
}

CLI::Validator WindowSizeText() {
  const std::string most = std::to_string(WindowSize::kMostWindowPoints);
  return CLI::Validator(
      [most](std::string& text) -> std::string {
        if (ReadWindowSize(text)) return {};
        return "must be <width>x<height> in points, each from 1 to " + most + " in decimal digits, not \"" + text +
               "\"";
      },
      "WxH");
}

}  // namespace lb::game
