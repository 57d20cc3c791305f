#pragma once

#include "platform/data/Problems.h"

// What `lanebreaker --check` reports: every problem of the current content root that would stop
// the game from playing, found by reading, never by running. It covers what the game will load:
//   - the build list: the start scene first (it holds the level flow), then at least one level
//     scene, the levels numbered 0 to N-1 as they are played in turn;
//   - every scene of the list, and in each level the per-level singletons it must provide;
//   - the templates code loads by resource path: every collectable ball (one per racer colour),
//     and the backpack and cannon balls of every colour a racer or cannon can carry;
//   - the animation controllers all of these name.
// The game's components must be registered first. Each line names the file, and the object and
// field where one applies.
lb::Problems CheckContent();
