#pragma once

namespace lb {
class ComponentRegistry;
}

namespace lb::game {

// Every component and data asset the game's content may name, engine and game alike.
void RegisterGameComponents(lb::ComponentRegistry& registry);

}  // namespace lb::game
