/*
 * Keeps the enabled cameras, virtual cameras and brains of one world and updates them from a frame
 * hook that lives as long as the system. Each Tick places the virtual cameras, picks the live one,
 * then hands it to the brains.
 */
#include "platform/camera/CameraSystem.h"

#include "platform/camera/Camera.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/scene/GameObject.h"

namespace lb {

CameraSystem::CameraSystem(World& world) : world_(world) {
  hook_ = world_.AddHook(FramePhase::EndOfFrame, kFrameOrder, [this] { Tick(); });
}

CameraSystem::~CameraSystem() { world_.RemoveHook(hook_); }

Camera* CameraSystem::main() const {
  if (Camera* named = cameras_.Find([](const Camera& c) { return c.gameObject().name() == "Main Camera"; }))
    return named;
  return cameras_.Find([](const Camera&) { return true; });
}

VirtualCamera* CameraSystem::live() const {
  VirtualCamera* best = nullptr;
  // With priorities 10, 20 and 20, the 20 with the larger live order wins, whatever the list
  // order.
  virtualCameras_.Find([&](VirtualCamera& candidate) {
    if (!best || candidate.priority() > best->priority() ||
        (candidate.priority() == best->priority() && candidate.liveOrder() > best->liveOrder()))
      best = &candidate;
    return false;  // look at all of them
  });
  return best;
}

void CameraSystem::Tick() {
  const Time& time = world_.time();
  virtualCameras_.ForEach([&](VirtualCamera& camera) { camera.UpdatePlacement(time.deltaTime()); });
  VirtualCamera* current = live();
  // A null current is passed on too, so brains learn that nothing is live.
  brains_.ForEach([&](CameraBrain& brain) {
    brain.UpdateView(current, brain.ignoreTimeScale ? time.unscaledDeltaTime() : time.deltaTime());
  });
}

}  // namespace lb
