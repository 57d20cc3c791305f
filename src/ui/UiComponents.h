#pragma once

namespace lb {
class ComponentRegistry;
}

// The views, level label, level select and camera followers, for level data.
void RegisterUiComponents(lb::ComponentRegistry& registry);
