/*
 * Fills a registry with the engine's types by calling the registration function of each subsystem
 * in turn. Animation, for one, lists its types and field names in its own file, so a new animation
 * type needs no change here.
 */
#include "platform/PlatformComponents.h"

#include "platform/animation/AnimationComponents.h"
#include "platform/camera/CameraComponents.h"
#include "platform/effects/EffectsComponents.h"
#include "platform/navigation/NavigationComponents.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/ui/RegisterInputUiComponents.h"

namespace lb {

void RegisterPlatformComponents(ComponentRegistry& registry) {
  RegisterPhysicsComponents(registry);
  RegisterNavigationComponents(registry);
  RegisterAnimationComponents(registry);
  RegisterEffectsComponents(registry);
  RegisterCameraComponents(registry);
  RegisterInputUiComponents(registry);
}

}  // namespace lb
