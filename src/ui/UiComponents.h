#pragma once

namespace lb {
class ComponentRegistry;
}

namespace lb::game {

// The views, level label, level select and camera followers, for level data.
void RegisterUiComponents(lb::ComponentRegistry& registry);

}  // namespace lb::game
