#pragma once

namespace lb {
class ComponentRegistry;
}

void RegisterRefereeComponents(lb::ComponentRegistry& registry);
