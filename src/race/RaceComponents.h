#pragma once

namespace lb {
class ComponentRegistry;
}

// Makes the race's components and enums known to content files.
void RegisterRaceComponents(lb::ComponentRegistry& registry);
