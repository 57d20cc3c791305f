#include "core/EventManager.h"

std::string_view EventManager::typeName() const { return "EventManager"; }
