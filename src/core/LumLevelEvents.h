#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <ratio>

#include "core/KelEvents.h"
#include "platform/math/Vec3.h"

namespace lb::game {

class LumLevelScene;  // a level's catalogue entry, owned by the level catalogue

// A span of time in 100-nanosecond ticks.
using TimeSpan = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;

// Root of the level framework's events.
struct LumBaseEvent : KelBaseEvent {};

// Abstract base of the level and race events.
struct LumLevelEventBase : LumBaseEvent {
  ~LumLevelEventBase() override = 0;
  // How long a view waits before it shows; absent means the view's own default.
  std::optional<TimeSpan> ShowViewDelaySeconds;
};
inline LumLevelEventBase::~LumLevelEventBase() = default;

// Only scopes the level events: LumLevelEvents::OnSuccess and so on.
struct LumLevelEvents {
  LumLevelEvents() = delete;

  // A level scene finished loading.
  struct OnLoad final : LumLevelEventBase {
    OnLoad() = default;
    explicit OnLoad(const LumLevelScene* levelScene) : LevelScene(levelScene) {}
    const LumLevelScene* LevelScene = nullptr;  // not owned; the catalogue outlives the event
  };
  // A level scene was unloaded.
  struct OnUnLoad final : LumLevelEventBase {
    OnUnLoad() = default;
    explicit OnUnLoad(const LumLevelScene* levelScene) : LevelScene(levelScene) {}
    const LumLevelScene* LevelScene = nullptr;  // not owned
  };
  struct OnStart final : LumLevelEventBase {};
  struct OnSuccess final : LumLevelEventBase {
    // Where the success effects play; absent means at the effects player itself.
    std::optional<lb::Vec3> EffectsPlayerPosition;
  };
  struct OnFail final : LumLevelEventBase {};
  struct OnEnd final : LumLevelEventBase {};
  struct OnRestart final : LumLevelEventBase {};
  struct OnLoadNext final : LumLevelEventBase {};
};

}  // namespace lb::game
