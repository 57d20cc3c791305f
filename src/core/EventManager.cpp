/*
 * Reports the same type name that the registry entry uses.
 */
#include "core/EventManager.h"

namespace lb::game {

std::string_view EventManager::typeName() const { return "EventManager"; }

}  // namespace lb::game
