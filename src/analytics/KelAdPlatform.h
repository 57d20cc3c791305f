#pragma once

#include <cstdint>

// For ad network adapters: the platforms an adapter may serve.
enum class KelAdPlatform : std::int32_t { Unsupported = 0, Android = 1, iOS = 2 };
