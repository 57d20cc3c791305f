#pragma once

namespace lb {
class ComponentRegistry;
}

// Every component and data asset the game's content may name, engine and game alike.
void RegisterGameComponents(lb::ComponentRegistry& registry);
