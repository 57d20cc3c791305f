#pragma once

namespace lb {
class ComponentRegistry;
}

namespace lb::game {

// Makes bridges, portals and the player's tracker known to content files. Needs the stage
// components (their Pass base) registered first.
void RegisterPassComponents(lb::ComponentRegistry& registry);

}  // namespace lb::game
