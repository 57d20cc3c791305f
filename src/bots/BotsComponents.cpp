#include "bots/BotsComponents.h"

#include "platform/data/ComponentRegistry.h"

void RegisterBotsComponents(lb::ComponentRegistry& registry) { (void)registry; }
