#pragma once

namespace lb {
class ComponentRegistry;
}

// Registers the level load service and the level end listener for level data.
void RegisterLevelFlowComponents(lb::ComponentRegistry& registry);
