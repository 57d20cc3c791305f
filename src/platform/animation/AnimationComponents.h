#pragma once

namespace lb {

class ComponentRegistry;

// The animator component and the controller asset type, with their serialised fields.
void RegisterAnimationComponents(ComponentRegistry& registry);

}  // namespace lb
