/*
 * Registers the camera component types, so that scene files can create them by name and set the
 * listed members. Names are bound to member pointers, and the blend style gets text names for its
 * values.
 */
#include "platform/camera/CameraComponents.h"

#include "platform/camera/Camera.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/data/ComponentRegistry.h"

namespace lb {

void RegisterCameraComponents(ComponentRegistry& registry) {
  registry.RegisterEnum<CameraBlendStyle>("CameraBlendStyle", {{"Cut", CameraBlendStyle::Cut},
                                                               {"EaseInOut", CameraBlendStyle::EaseInOut},
                                                               {"Linear", CameraBlendStyle::Linear}});
  // shakeOffset is not bound, so a file cannot set it.
  registry.Register<Camera>("Camera")
      .Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane)
      .Field("backgroundColor", &Camera::backgroundColor);
  // Binds the private priority_ directly, which the friend declaration allows; a value read this
  // way skips set_priority and draws no live order.
  registry.Register<VirtualCamera>("VirtualCamera")
      .Field("priority", &VirtualCamera::priority_)
      .Field("follow", &VirtualCamera::Follow)
      .Field("lookAt", &VirtualCamera::LookAt)
      .Field("followOffset", &VirtualCamera::followOffset)
      .Field("lookAtDamping", &VirtualCamera::lookAtDamping)
      .Field("fieldOfView", &VirtualCamera::fieldOfView);
  registry.Register<CameraBrain>("CameraBrain")
      .Field("defaultBlend", &CameraBrain::defaultBlend)
      .Field("blendStyle", &CameraBrain::blendStyle)
      .Field("ignoreTimeScale", &CameraBrain::ignoreTimeScale);
}

}  // namespace lb
