/*
 * Ties one evaluation pass over the registered animators to a world hook, giving each the scaled
 * or unscaled frame delta that its updateMode selects.
 */
#include "platform/animation/AnimatorSystem.h"

#include "platform/animation/Animator.h"

namespace lb {

AnimatorSystem::AnimatorSystem(World& world) : world_(world) {
  hook_ = world_.AddHook(FramePhase::AfterUpdate, frame_order::kAnimation, [this] { Tick(); });
}

// The hook's lambda captures this, so it must be gone before the object is.
AnimatorSystem::~AnimatorSystem() { world_.RemoveHook(hook_); }

void AnimatorSystem::Add(Animator& animator) { animators_.Add(animator); }
void AnimatorSystem::Remove(Animator& animator) { animators_.Remove(animator); }
std::size_t AnimatorSystem::count() const { return animators_.size(); }

void AnimatorSystem::Tick() {
  const Time& time = world_.time();
  animators_.ForEach([&](Animator& animator) {
    animator.Evaluate(animator.updateMode == AnimatorUpdateMode::UnscaledTime ? time.unscaledDeltaTime()
                                                                              : time.deltaTime());
  });
}

}  // namespace lb
