/*
 * Tells the component registry which members of the four cannon components level data may set, and
 * under which keys. Each Register call ties a type name to a class, and each Field call ties a key
 * to a member pointer, in some cases with a lowest and highest value. The keys are plain strings
 * apart from the C++ names, so a member can be renamed freely as long as its string stays.
 */
#include "player/CannonComponents.h"

#include "platform/data/ComponentRegistry.h"
#include "player/CannonBarrel.h"
#include "player/CanonController.h"
#include "player/CannonCamera.h"
#include "player/DrawTrajectory.h"

namespace lb::game {

void RegisterCannonComponents(lb::ComponentRegistry& registry) {
  registry.Register<DrawTrajectory>("DrawTrajectory")
      .Field("lineRenderer", &DrawTrajectory::lineRenderer)
      .Field("lineSegmentCount", &DrawTrajectory::lineSegmentCount, {0, 1000})
      .Field("landingMarker", &DrawTrajectory::landingMarker);
  registry.Register<CannonCamera>("CannonCamera")
      .Field("viewDirection", &CannonCamera::viewDirection)
      .Field("margin", &CannonCamera::margin, {1.0f, 10.0f})
      .Field("minDistance", &CannonCamera::minDistance, {0.0f, 1000.0f})
      .Field("smoothTime", &CannonCamera::smoothTime, {0.0f, 10.0f})
      .Field("lanesToRight", &CannonCamera::lanesToRight, {-1000.0f, 1000.0f});
  // State such as currentFirePower and canFireTimer is not listed: Awake and Fire set it while the
  // game runs.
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

}  // namespace lb::game
