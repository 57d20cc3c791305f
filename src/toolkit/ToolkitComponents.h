#pragma once

namespace lb {
class ComponentRegistry;
}

// Registers the character toolkit's components and data assets for level data.
void RegisterToolkitComponents(lb::ComponentRegistry& registry);
