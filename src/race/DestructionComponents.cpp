/*
 * Ties the type names written in content files to component classes and lists the fields a file
 * may set, some with an allowed range. A base is registered before the types that extend it:
 * Destructible, then DestructibleWall, then DestructibleCastle.
 */
#include "race/DestructionComponents.h"

#include "platform/data/ComponentRegistry.h"
#include "race/Bomb.h"
#include "race/CollectableBomb.h"
#include "race/DestructibleCharacter.h"
#include "race/DestructibleWall.h"
#include "race/DestructibleWallBrick.h"
#include "race/GridSize.h"
#include "race/StageCanonballSpawner.h"

namespace lb::game {

void RegisterDestructionComponents(lb::ComponentRegistry& registry) {
  registry.Register<CollectableBomb>("CollectableBomb");
  registry.Register<StageCanonballSpawner>("StageCanonballSpawner")
      .Field("offset", &StageCanonballSpawner::offset)
      .Field("spacing", &StageCanonballSpawner::spacing, {0, 100})
      .Field("canonBallRespawnTime", &StageCanonballSpawner::canonBallRespawnTime)
      .Field("canonBallSpawnSize", &StageCanonballSpawner::canonBallSpawnSize, {0, 32})
      .Field("colors", &StageCanonballSpawner::colors);
  registry.Register<Bomb>("Bomb");
  // The range starts at 1, so a count of zero canonballs lies outside it.
  registry.Register<Destructible>("Destructible")
      .Field("amountCanonballsToDestroyThisObject", &Destructible::amountCanonballsToDestroyThisObject, {1, 1000});
  registry.Register<DestructibleWall>("DestructibleWall").Extends<Destructible>();
  registry.Register<WallBrick>("WallBrick");
  // Castle extends wall and wall extends Destructible, so the canonball count is declared once, at
  // the root of the chain.
  registry.Register<DestructibleCastle>("DestructibleCastle").Extends<DestructibleWall>();
  registry.Register<DestructibleCharacter>("DestructibleCharacter").Extends<Destructible>();
}

}  // namespace lb::game
