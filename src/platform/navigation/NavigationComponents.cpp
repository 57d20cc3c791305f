/*
 * Registers the navigation component types under the names level data uses for them, tying each
 * field name to a member pointer.
 */
#include "platform/navigation/NavigationComponents.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshObstacle.h"

namespace lb {

void RegisterNavigationComponents(ComponentRegistry& registry) {
  // Only radius and height carry a pair of limits, 0 and 100. The strings are separate from the
  // member names, so renaming a member leaves the data's key alone.
  registry.Register<NavMeshAgent>("NavMeshAgent")
      .Field("speed", &NavMeshAgent::speed)
      .Field("angularSpeed", &NavMeshAgent::angularSpeed)
      .Field("acceleration", &NavMeshAgent::acceleration)
      .Field("stoppingDistance", &NavMeshAgent::stoppingDistance)
      .Field("radius", &NavMeshAgent::radius, {0, 100})
      .Field("height", &NavMeshAgent::height, {0, 100})
      .Field("baseOffset", &NavMeshAgent::baseOffset)
      .Field("autoBraking", &NavMeshAgent::autoBraking)
      .Field("updateRotation", &NavMeshAgent::updateRotation);
  registry.Register<NavMeshObstacle>("NavMeshObstacle");
}

}  // namespace lb
