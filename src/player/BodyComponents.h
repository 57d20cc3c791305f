#pragma once

namespace lb {
class ComponentRegistry;
}

namespace lb::game {

// Makes the player's body, its backpack and the controller base known to content files.
void RegisterBodyComponents(lb::ComponentRegistry& registry);

}  // namespace lb::game
