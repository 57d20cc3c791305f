#pragma once

namespace lb {
class ComponentRegistry;
}

// Registers the bots' components and their state behaviours for level data.
void RegisterBotsComponents(lb::ComponentRegistry& registry);
