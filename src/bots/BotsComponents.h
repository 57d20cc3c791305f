#pragma once

namespace lb {
class ComponentRegistry;
}

namespace lb::game {

// Registers the bots' components and their state behaviours for level data.
void RegisterBotsComponents(lb::ComponentRegistry& registry);

}  // namespace lb::game
