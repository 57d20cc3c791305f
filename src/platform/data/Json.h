#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/log/Problems.h"

namespace lb {

// Content files keep their key order, so problems and written files follow the author's order.
using Json = nlohmann::ordered_json;

// How much a file may ask of the reader. Nesting is capped because building, copying and
// printing a document recurse; size is capped because a file is read whole.
struct JsonLimits {
  int maxDepth;
  std::size_t maxBytes;
};
// Scenes, templates, data assets and the build list.
inline constexpr JsonLimits kContentJsonLimits{128, std::size_t{16} << 20};
// What the game stored itself (preferences, records): small and flat.
inline constexpr JsonLimits kStoredJsonLimits{64, std::size_t{4} << 20};

// A value as a message shows it: strings quoted, numbers and literals as written, containers by kind.
std::string DescribeJson(const Json& value);

// A whole content file; problems name the file and, for bad JSON, the line and column.
// Only regular files are read (a device or a pipe is refused without blocking), at most limits.maxBytes.
Result<Json> ReadJsonFile(const std::filesystem::path& file, const JsonLimits& limits = kContentJsonLimits);
// Strict parsing: nesting beyond limits.maxDepth and a key repeated in one object are errors.
Result<Json> ParseJson(std::string_view text, const std::string& fileName,
                       const JsonLimits& limits = kContentJsonLimits);

}  // namespace lb
