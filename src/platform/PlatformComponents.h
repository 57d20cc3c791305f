#pragma once

namespace lb {

class ComponentRegistry;

// Registers every engine component and data asset type for level data. The registry belongs to
// the world, so a fresh world needs this again.
void RegisterPlatformComponents(ComponentRegistry& registry);

}  // namespace lb
