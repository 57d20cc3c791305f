#pragma once

namespace lb {
class ComponentRegistry;
}

namespace lb::game {

// Registers the analytics facade, the level analytics, the publisher listener and the ads layer
// for level data.
void RegisterAnalyticsComponents(lb::ComponentRegistry& registry);

}  // namespace lb::game
