#include "player/CannonComponents.h"

#include "platform/data/ComponentRegistry.h"
#include "player/CannonBarrel.h"
#include "player/CanonController.h"
#include "player/DrawTrajectory.h"

void RegisterCannonComponents(lb::ComponentRegistry& registry) {
  registry.Register<DrawTrajectory>("DrawTrajectory")
      .Field("lineRenderer", &DrawTrajectory::lineRenderer)
      .Field("lineSegmentCount", &DrawTrajectory::lineSegmentCount, {0, 1000});
  registry.Register<CanonController>("CanonController")
      .Extends<CanonControllerBase>()
      .Field("firePoint", &CanonController::firePoint)
      .Field("characterPosition", &CanonController::characterPosition)
      .Field("rotationSpeed", &CanonController::rotationSpeed)
      .Field("fireDelay", &CanonController::fireDelay)
      .Field("rotationLimit", &CanonController::rotationLimit)
      .Field("powerRange", &CanonController::powerRange)
      .Field("poolSize", &CanonController::poolSize, {0, 200});
  registry.Register<CannonBarrel>("CannonBarrel")
      .Field("cannon", &CannonBarrel::cannon)
      .Field("lowDegrees", &CannonBarrel::lowDegrees)
      .Field("highDegrees", &CannonBarrel::highDegrees);
}
