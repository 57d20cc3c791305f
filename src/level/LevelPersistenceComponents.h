#pragma once

namespace lb {
class ComponentRegistry;
}

namespace lb::game {

// The persisted-progress services, for scenes that place them.
void RegisterLevelPersistenceComponents(lb::ComponentRegistry& registry);

}  // namespace lb::game
