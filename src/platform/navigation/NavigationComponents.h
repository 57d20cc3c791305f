#pragma once

namespace lb {

class ComponentRegistry;

// NavMeshAgent and NavMeshObstacle with the fields that level data may set.
void RegisterNavigationComponents(ComponentRegistry& registry);

}  // namespace lb
