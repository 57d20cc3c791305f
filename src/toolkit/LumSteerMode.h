#pragma once

#include <cstdint>

namespace lb::game {

// Which joystick axes steer a toolkit character.
enum class LumSteerMode : std::int32_t { AllDirections = 0, Horizontal = 1, Vertical = 2 };

}  // namespace lb::game
