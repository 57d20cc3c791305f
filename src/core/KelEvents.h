#pragma once

#include <cstdint>
#include <optional>

#include "platform/math/Vec3.h"

namespace lb::game {

// Root of every bus event. Events are plain records: a publisher makes a new one for every
// publication, subscribers read it during the call and keep nothing of it.
struct KelBaseEvent {
  KelBaseEvent() = default;
  KelBaseEvent(const KelBaseEvent&) = default;
  KelBaseEvent& operator=(const KelBaseEvent&) = default;
  virtual ~KelBaseEvent() = default;
};

// Foundation events that nothing publishes or handles yet.
struct KelGameIsStartedEvent final : KelBaseEvent {};
struct KelTimeIsUpEvent final : KelBaseEvent {};

// Abstract: only its subclasses are published.
struct KelScenarioEvent : KelBaseEvent {
  ~KelScenarioEvent() override = 0;
  std::int32_t NextScene = 0;
};
inline KelScenarioEvent::~KelScenarioEvent() = default;

struct KelScenarioFailedEvent final : KelScenarioEvent {};
struct KelScenarioSucceededEvent final : KelScenarioEvent {
  std::optional<lb::Vec3> Position;
};

}  // namespace lb::game
