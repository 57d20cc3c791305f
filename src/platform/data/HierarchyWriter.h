#pragma once

#include "platform/data/Json.h"
#include "platform/data/LayerTable.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace lb {

class ComponentRegistry;

// Live objects back to the file forms the readers take. Only registered components and their
// registered fields are written; values equal to an object's defaults are left out.

// A template file: references below `root` are relative to it.
Json WriteTemplate(const GameObject& root, const ComponentRegistry& registry, const LayerTable* layers = nullptr);
// A scene file: references start at the scene's root objects.
Json WriteScene(const Scene& scene, const ComponentRegistry& registry, const LayerTable* layers = nullptr);

}  // namespace lb
