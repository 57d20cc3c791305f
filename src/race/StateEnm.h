#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace lb::game {

// Lock state of a walkable surface; Locked is the zero value.
enum class StateEnm : std::int32_t { Locked = 0, Unlocked = 1 };

std::string_view ToString(StateEnm state);
std::optional<StateEnm> StateEnmFromString(std::string_view name);

}  // namespace lb::game
