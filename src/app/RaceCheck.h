#pragma once

#include <string>

#include "platform/log/Problems.h"

namespace lb::game {

// What a level's layout lets its racers do, found by loading the level into the current world as
// the game would (objects created, navigation mesh baked) and running no frame; the level is
// unloaded again afterwards (laying its ball grids draws on the game's random numbers). Each line
// names the file and the object:
//   - every racer reaches, from where it starts each stage, its cannon's standing spot, the ball
//     grids it collects from and the near side of its pass; on the last stage the player reaches
//     a cannon for the castle or the finish line;
//   - every stage but the last has one cannon and one pass for each racer, with the stage
//     manager's matching (an uncoloured one serves every racer);
//   - every obstacle of a pass can be hit by some shot of its racer's cannon;
//   - every edge of the walkable surface has a curb, rail or wall along it.
// The level at buildIndex must read clean and hold its per-level singletons.
lb::Problems CheckRace(int buildIndex, const std::string& file);

}  // namespace lb::game
