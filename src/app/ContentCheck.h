#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/log/Problems.h"

namespace lb::game {

// What `lanebreaker --check` reports: every problem of the current content root that would stop
// the game from playing, found by reading and by loading each level without running a frame,
// never by playing. It covers what the game will load:
//   - the build list: the start scene first (it holds the level flow), then at least one level
//     scene, the levels numbered 0 to N-1 as they are played in turn;
//   - every scene of the list, and in each level the per-level singletons it must provide;
//   - the templates code loads by resource path: every collectable ball (one per racer colour),
//     and the backpack and cannon balls of every colour a racer or cannon can carry;
//   - the animation controllers all of these name;
//   - in each level that reads clean, what its layout lets the racers do (RaceCheck.h).
// The game's components must be registered first. Each line names the file, and the object and
// field where one applies. Levels are loaded into the current world and unloaded again.
lb::Problems CheckContent();

// Why `--level N` cannot be played with the current content root, if it cannot: the build list
// holds levels, none numbered N. Read before anything is started or stored.
std::optional<std::string> ChosenLevelProblem(std::int32_t level);

}  // namespace lb::game
