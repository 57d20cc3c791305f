#include "platform/animation/AnimationComponents.h"

#include "platform/animation/Animator.h"
#include "platform/data/ComponentRegistry.h"

namespace lb {

void RegisterAnimationComponents(ComponentRegistry& registry) {
  registry.RegisterEnum<AnimatorUpdateMode>(
      "AnimatorUpdateMode", {{"Normal", AnimatorUpdateMode::Normal}, {"UnscaledTime", AnimatorUpdateMode::UnscaledTime}});
  registry.Register<AnimatorController>("AnimatorController")
      .Field("parameters", &AnimatorController::parametersSource_)
      .Field("layers", &AnimatorController::layersSource_);
  registry.Register<Animator>("Animator")
      .Field("controller", &Animator::controller_)
      .Field("speed", &Animator::speed)
      .Field("updateMode", &Animator::updateMode)
      .Field("keepAnimatorStateOnDisable", &Animator::keepAnimatorStateOnDisable);
}

}  // namespace lb
