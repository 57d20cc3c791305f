#pragma once

namespace lb {
class ComponentRegistry;
}

namespace lb::game {

// Registers the level load service and the level end listener for level data.
void RegisterLevelFlowComponents(lb::ComponentRegistry& registry);

}  // namespace lb::game
