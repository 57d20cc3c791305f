#pragma once

namespace lb {
class ComponentRegistry;
}

namespace lb::game {

// Makes the spawner, the bombs and the destructibles known to content files.
void RegisterDestructionComponents(lb::ComponentRegistry& registry);

}  // namespace lb::game
