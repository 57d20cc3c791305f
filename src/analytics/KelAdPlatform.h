#pragma once

#include <cstdint>

namespace lb::game {

// For ad network adapters: the platforms an adapter may serve.
enum class KelAdPlatform : std::int32_t { Unsupported = 0, Android = 1, iOS = 2 };

}  // namespace lb::game
