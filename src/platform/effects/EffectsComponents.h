#pragma once

namespace lb {

class ComponentRegistry;

// Particle systems, line and mesh renderers, mesh filters and the material asset type, with
// their serialised fields.
void RegisterEffectsComponents(ComponentRegistry& registry);

}  // namespace lb
