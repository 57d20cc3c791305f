#pragma once

namespace lb {
class ComponentRegistry;
}

// The persisted-progress services, for scenes that place them.
void RegisterLevelPersistenceComponents(lb::ComponentRegistry& registry);
