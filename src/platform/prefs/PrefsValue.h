#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <variant>

namespace lb {

// One stored preference: a 32-bit integer, a 32-bit float or a string.
using PrefsValue = std::variant<std::int32_t, float, std::string>;

// Keys sorted, so the same content always writes the same bytes.
using PrefsEntries = std::map<std::string, PrefsValue, std::less<>>;

}  // namespace lb
