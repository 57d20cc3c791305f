#include "race/PassComponents.h"

#include "platform/data/ComponentRegistry.h"
#include "race/Bridge.h"
#include "race/PlayerTracker.h"
#include "race/Portal.h"

namespace lb::game {

void RegisterPassComponents(lb::ComponentRegistry& registry) {
  registry.RegisterEnum<BoundsType>("BoundsType", {{"Mesh", BoundsType::Mesh}, {"Collider", BoundsType::Collider}});
  registry.Register<Bridge>("Bridge")
      .Extends<Pass>()
      .Field("bridgeSize", &Bridge::bridgeSize, {0, 1000})
      .Field("bridgeOffset", &Bridge::bridgeOffset)
      .Field("boundsType", &Bridge::boundsType);
  // Guards, their count, the lock and the portal's wall and effect are found when created.
  registry.Register<Portal>("Portal").Extends<Pass>().Field("teleportPoint", &Portal::teleportPoint);
  registry.Register<PlayerTracker>("PlayerTracker");
}

}  // namespace lb::game
