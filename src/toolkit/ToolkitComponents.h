#pragma once

namespace lb {
class ComponentRegistry;
}

namespace lb::game {

// Registers the character toolkit's components and data assets for level data.
void RegisterToolkitComponents(lb::ComponentRegistry& registry);

}  // namespace lb::game
