/*
 * Declares the call that lets content files place the referee and the finish line.
 */
#pragma once

namespace lb {
class ComponentRegistry;
}

namespace lb::game {

void RegisterRefereeComponents(lb::ComponentRegistry& registry);

}  // namespace lb::game
