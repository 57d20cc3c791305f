#pragma once

namespace lb {

class ComponentRegistry;

// Cameras, virtual cameras and the camera brain, with their serialised fields.
void RegisterCameraComponents(ComponentRegistry& registry);

}  // namespace lb
