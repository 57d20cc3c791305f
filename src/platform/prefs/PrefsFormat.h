#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/log/Problems.h"
#include "platform/prefs/PrefsValue.h"

namespace lb {

// What a preferences file held.
struct PrefsDocument {
  PrefsEntries entries;
  // One line per entry that could not be read (and so was left out), naming the key.
  std::vector<std::string> badEntries;
  // Keys of entries kept with U+FFFD in place of bytes that were not UTF-8.
  std::vector<std::string> repairedEntries;
};

// The preferences file text:
// {"version": 1, "entries": {"Count": {"int": 3}, "Name": {"string": "x"}, "Volume": {"float": 0.5}}}
// Floats are written in the shortest form that reads back to the same float; the non-finite
// ones, which JSON has no number for, as "NaN", "Infinity" and "-Infinity".
class PrefsFormat {
 public:
  static constexpr int kVersion = 1;

  static std::string Write(const PrefsEntries& entries);
  // The reason instead when the text is not a preferences document at all (nesting deeper than
  // kStoredJsonLimits allows and repeated keys included). Bytes that are not UTF-8 inside a
  // string are replaced in that entry only.
  static Result<PrefsDocument> Read(std::string_view text);

  // The float whose shortest text reads back as this double. Rounding such a double to float
  // directly can miss by one step (a second rounding), so the neighbours are checked too.
  static float FloatFromDouble(double number);

  // The JSON string literal for text; bytes that are not UTF-8 become U+FFFD.
  static std::string Quote(std::string_view text);
  static bool IsValidUtf8(std::string_view text);
  // The text with every invalid UTF-8 sequence replaced by U+FFFD.
  static std::string ToValidUtf8(std::string_view text);
};

}  // namespace lb
