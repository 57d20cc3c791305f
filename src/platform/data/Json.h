#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/data/Problems.h"

namespace lb {

// Content files keep their key order, so problems and written files follow the author's order.
using Json = nlohmann::ordered_json;

// A value as a message shows it: strings quoted, numbers and literals as written, containers by kind.
std::string DescribeJson(const Json& value);

// A whole content file; problems name the file and, for bad JSON, the line and column.
Result<Json> ReadJsonFile(const std::filesystem::path& file);
Result<Json> ParseJson(std::string_view text, const std::string& fileName);

}  // namespace lb
