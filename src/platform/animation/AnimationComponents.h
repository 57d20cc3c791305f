#pragma once

namespace lb {

class ComponentRegistry;

// The animator component, the controller asset type and the procedural pose, with their serialised fields.
void RegisterAnimationComponents(ComponentRegistry& registry);

}  // namespace lb
