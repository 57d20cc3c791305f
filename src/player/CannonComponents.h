#pragma once

namespace lb {
class ComponentRegistry;
}

// The cannon and its flight-path preview, for level data.
void RegisterCannonComponents(lb::ComponentRegistry& registry);
