#pragma once

namespace lb {
class ComponentRegistry;
}

namespace lb::game {

// Registers the level framework's core types for level data.
void RegisterCoreComponents(lb::ComponentRegistry& registry);

}  // namespace lb::game
