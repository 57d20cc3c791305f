#pragma once

#include <cstddef>

#include "platform/lifecycle/ObservedList.h"
#include "platform/lifecycle/World.h"

namespace lb {

class Animator;

// Evaluates every enabled animator once per frame, after the every-frame handlers
// (FramePhase::AfterUpdate, frame_order::kAnimation). Animators join while enabled.
class AnimatorSystem final : public WorldService {
 public:
  explicit AnimatorSystem(World& world);
  ~AnimatorSystem() override;
  AnimatorSystem(const AnimatorSystem&) = delete;
  AnimatorSystem& operator=(const AnimatorSystem&) = delete;

  void Add(Animator& animator);
  void Remove(Animator& animator);
  std::size_t count() const;
  // One evaluation of every animator with this frame's time.
  void Tick();

 private:
  World& world_;
  World::HookId hook_;
  ObservedList<Animator> animators_;
};

}  // namespace lb
