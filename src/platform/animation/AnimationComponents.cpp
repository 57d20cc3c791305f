/*
 * Binds the names used in level data to the animation types and their members. The update mode
 * enum is entered ahead of the Animator, which has an updateMode field. A member without a Field
 * entry is not exposed by this registration.
 */
#include "platform/animation/AnimationComponents.h"

#include "platform/animation/Animator.h"
#include "platform/animation/ProceduralPose.h"
#include "platform/data/ComponentRegistry.h"

namespace lb {

void RegisterAnimationComponents(ComponentRegistry& registry) {
  registry.RegisterEnum<AnimatorUpdateMode>("AnimatorUpdateMode", {{"Normal", AnimatorUpdateMode::Normal},
                                                                   {"UnscaledTime", AnimatorUpdateMode::UnscaledTime}});
  // The data names differ from the members they fill: "parameters" goes to parametersSource_ and
  // "layers" to layersSource_.
  registry.Register<AnimatorController>("AnimatorController")
      .Field("parameters", &AnimatorController::parametersSource_)
      .Field("layers", &AnimatorController::layersSource_);
  registry.Register<Animator>("Animator")
      .Field("controller", &Animator::controller_)
      .Field("speed", &Animator::speed)
      .Field("updateMode", &Animator::updateMode)
      .Field("keepAnimatorStateOnDisable", &Animator::keepAnimatorStateOnDisable);
  // The string is the name level data uses, so a member can be renamed without touching the data
  // as long as its string stays.
  registry.Register<ProceduralPose>("ProceduralPose")
      .Field("animator", &ProceduralPose::animator)
      .Field("state", &ProceduralPose::state)
      .Field("parameter", &ProceduralPose::parameter)
      .Field("parameterScale", &ProceduralPose::parameterScale)
      .Field("swingAxis", &ProceduralPose::swingAxis)
      .Field("swingDegrees", &ProceduralPose::swingDegrees)
      .Field("cyclesPerSecond", &ProceduralPose::cyclesPerSecond)
      .Field("phaseDegrees", &ProceduralPose::phaseDegrees)
      .Field("bobHeight", &ProceduralPose::bobHeight)
      .Field("holdDegrees", &ProceduralPose::holdDegrees)
      .Field("blendSeconds", &ProceduralPose::blendSeconds);
}

}  // namespace lb
