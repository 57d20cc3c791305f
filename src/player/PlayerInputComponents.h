#pragma once

namespace lb {
class ComponentRegistry;
}

namespace lb::game {

// Makes the player's input known to content files; the stage components must be registered first.
void RegisterPlayerInputComponents(lb::ComponentRegistry& registry);

}  // namespace lb::game
