#pragma once

namespace lb {
class ComponentRegistry;
}

namespace lb::game {

// The cannon and its flight-path preview, for level data.
void RegisterCannonComponents(lb::ComponentRegistry& registry);

}  // namespace lb::game
