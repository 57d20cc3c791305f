#pragma once

namespace lb {
class ComponentRegistry;
}

namespace lb::game {

// Makes the stages, their manager and the bases of what they hold known to content files.
void RegisterStageComponents(lb::ComponentRegistry& registry);

}  // namespace lb::game
