/*
 * Turns each call into one JSON line: KitCall makes the common start, the call's own fields
 * follow, and the world's AnalyticsJournal receives the result.
 */
#include "analytics/PublisherAnalyticsKit.h"

#include "analytics/AnalyticsJournal.h"
#include "analytics/KitJson.h"

namespace lb::game {

PublisherAnalyticsKit::PublisherAnalyticsKit(lb::World& world) : journal_(world.Service<AnalyticsJournal>()) {}

void PublisherAnalyticsKit::GameStarted(std::string_view level) {
  lb::Json line = KitCall("publisher", "game-started");
  line["level"] = level;
  journal_.Append(line);
}

void PublisherAnalyticsKit::GameFinished(bool levelCompleted, float score, std::string_view level) {
  lb::Json line = KitCall("publisher", "game-finished");
  line["completed"] = levelCompleted;
  // KitNumber writes 0.0 as the integer 0, and NaN as null.
  line["score"] = KitNumber(score);
  line["level"] = level;
  journal_.Append(line);
}

}  // namespace lb::game
