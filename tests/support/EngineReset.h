#pragma once

namespace lb::testing {

// Back to a process that has just started: a new empty world, a bus without subscribers and
// every game singleton unused. What each case does before it builds its scene and after.
void ResetEngineForTests();

}  // namespace lb::testing
