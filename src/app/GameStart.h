#pragma once

#include <cstdint>
#include <optional>

#include "platform/log/Problems.h"
#include "platform/scene/Scene.h"

namespace lb::game {

// How a run begins, shared by the window and the headless host.
struct GameStartOptions {
  std::optional<std::uint32_t> seed;  // none: the generator's own start state
  // Played instead of the stored current level; the stored progress is left as it is.
  std::optional<std::int32_t> level;
};

// Seeds the game's random numbers, puts the chosen level in place and loads the start scene,
// whose level flow then loads the level over the first frames. The game's components must be
// registered and the content root set before.
lb::Result<lb::Scene*> StartGame(const GameStartOptions& options);

}  // namespace lb::game
