#pragma once

namespace lb {
class ComponentRegistry;
}

// Registers the level framework's core types for level data.
void RegisterCoreComponents(lb::ComponentRegistry& registry);
