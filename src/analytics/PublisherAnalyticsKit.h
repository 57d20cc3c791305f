#pragma once

#include <string_view>

#include "platform/lifecycle/World.h"

namespace lb::game {

class AnalyticsJournal;

// The publisher's analytics kit, as a local sink: {"kit":"publisher","call":...} journal lines.
class PublisherAnalyticsKit final : public lb::WorldService {
 public:
  explicit PublisherAnalyticsKit(lb::World& world);
  static PublisherAnalyticsKit& Current() { return lb::World::Current().Service<PublisherAnalyticsKit>(); }

  void GameStarted(std::string_view level);
  // Extra properties are not supported: the game sends none.
  void GameFinished(bool levelCompleted, float score, std::string_view level);

 private:
  AnalyticsJournal& journal_;  // made before this service, so it outlives it
};

}  // namespace lb::game
