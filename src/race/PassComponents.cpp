#include "race/PassComponents.h"

#include "platform/data/ComponentRegistry.h"
#include "race/Bridge.h"
#include "race/PlayerTracker.h"
#include "race/Portal.h"

void RegisterPassComponents(lb::ComponentRegistry& registry) {
  registry.RegisterEnum<BoundsType>("BoundsType", {{"Mesh", BoundsType::Mesh}, {"Collider", BoundsType::Collider}});
  registry.Register<Bridge>("Bridge")
      .Extends<Pass>()
      .Field("bridgeSize", &Bridge::bridgeSize, {0, 1000})
      .Field("bridgeOffset", &Bridge::bridgeOffset)
      .Field("boundsType", &Bridge::boundsType)
      .Field("destructibles", &Bridge::destructibles)
      .Field("destroyedCount", &Bridge::destroyedCount)
      .Field("state", &Bridge::state);
  registry.Register<Portal>("Portal")
      .Extends<Pass>()
      .Field("teleportPoint", &Portal::teleportPoint)
      .Field("particle", &Portal::particle)
      .Field("wall", &Portal::wall);
  registry.Register<PlayerTracker>("PlayerTracker").Field("player", &PlayerTracker::player);
}
