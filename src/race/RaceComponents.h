#pragma once

namespace lb {
class ComponentRegistry;
}

namespace lb::game {

// Makes the race's components and enums known to content files.
void RegisterRaceComponents(lb::ComponentRegistry& registry);

}  // namespace lb::game
