#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/lifecycle/ObservedList.h"
#include "platform/lifecycle/World.h"

namespace lb {

class Camera;
class CameraBrain;
class VirtualCamera;

// The enabled cameras, virtual cameras and brains. At the end of every frame, after the
// after-every-frame handlers (FramePhase::EndOfFrame, so followers have moved their targets),
// each virtual camera places itself and each brain takes the pose of the live one.
class CameraSystem final : public WorldService {
 public:
  static constexpr int kFrameOrder = 700;  // within FramePhase::EndOfFrame

  explicit CameraSystem(World& world);
  ~CameraSystem() override;
  CameraSystem(const CameraSystem&) = delete;
  CameraSystem& operator=(const CameraSystem&) = delete;

  // The enabled camera on an object named "Main Camera", else the first one enabled.
  Camera* main() const;
  // The enabled virtual camera of highest priority; ties go to the most recent.
  VirtualCamera* live() const;

  void Add(Camera& camera) { cameras_.Add(camera); }
  void Remove(Camera& camera) { cameras_.Remove(camera); }
  void Add(VirtualCamera& camera) { virtualCameras_.Add(camera); }
  void Remove(VirtualCamera& camera) { virtualCameras_.Remove(camera); }
  void Add(CameraBrain& brain) { brains_.Add(brain); }
  void Remove(CameraBrain& brain) { brains_.Remove(brain); }
  std::uint64_t NextLiveOrder() { return ++liveOrder_; }

  void Tick();

 private:
  World& world_;
  World::HookId hook_;
  ObservedList<Camera> cameras_;
  ObservedList<VirtualCamera> virtualCameras_;
  ObservedList<CameraBrain> brains_;
  std::uint64_t liveOrder_ = 0;
};

}  // namespace lb
