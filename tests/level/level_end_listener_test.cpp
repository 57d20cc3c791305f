/*
 * Tests how LumLevelEndEventsListener reacts to messages on KelMessageBus. A success or a failure
 * must lead to one OnEnd within the publishing call, while next and restart requests depend on a
 * load service. The other tests remove the listener or leave out the service and check the record,
 * the events or the log. Recorders are created after the flow has started, so they hold just what
 * the tested messages cause.
 */
#include <functional>
#include <string>
#include <vector>

#include "level_flow_fixture.h"

namespace lb::game {

namespace {

using lb::LogLevel;
using lb::testing::LevelEventRecorder;
using lb::testing::LevelFlowTest;

// Wrapping the publication in a function lets two different event types share one test body.
struct LevelEnd {
  const char* name;
  std::function<void()> publish;
};

void PrintTo(const LevelEnd& c, std::ostream* out) { *out << c.name; }

class LevelEndTest : public LevelFlowTest, public ::testing::WithParamInterface<LevelEnd> {};

TEST_P(LevelEndTest, AnnouncesExactlyOneEndBeforeThePublicationReturns) {
  UseContent("three_levels");
  StartFlowInCode();
  LevelEventRecorder recorder;

  // No frame is stepped before the check, so OnEnd has to be delivered synchronously.
  GetParam().publish();

  EXPECT_EQ(recorder.events, std::vector<std::string>{"OnEnd"});
}

INSTANTIATE_TEST_SUITE_P(Outcomes, LevelEndTest,
                         ::testing::Values(LevelEnd{"Success",
                                                    [] { KelMessageBus::Publish(LumLevelEvents::OnSuccess()); }},
                                           LevelEnd{"Fail", [] { KelMessageBus::Publish(LumLevelEvents::OnFail()); }}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(LevelFlowTest, ADestroyedListenerNoLongerAdvancesTheLevel) {
  UseContent("three_levels");
  StartFlowInCode();
  // Destroys the listener component alone. The load service stays, so an unchanged record shows
  // that the listener no longer reacts, not that the service is missing.
  lb::Destroy(*world().FindObjectOfType<LumLevelEndEventsListener>());
  StepFrames(1);
  LevelEventRecorder recorder;

  KelMessageBus::Publish(LumLevelEvents::OnLoadNext());
  KelMessageBus::Publish(LumLevelEvents::OnSuccess());

  // This is still the fresh record. A live listener would have moved both numbers to 1 on
  // OnLoadNext and announced OnEnd on OnSuccess.
  EXPECT_EQ(StoredLevelInfo(), "{\"CurrentLevelIndex\":0,\"FakeLevelIndex\":0}");
  EXPECT_EQ(recorder.events, std::vector<std::string>{});
}

TEST_F(LevelFlowTest, AListenerWithoutALoadServiceLogsInsteadOfAdvancing) {
  UseContent("three_levels");
  world().CreateGameObject("Lonely").AddComponent<LumLevelEndEventsListener>();
  // The listener starts in this frame. Three errors are expected overall: one for the missing
  // service and one for each request that follows.
  StepFrames(1);

  KelMessageBus::Publish(LumLevelEvents::OnLoadNext());
  KelMessageBus::Publish(LumLevelEvents::OnRestart());

  EXPECT_TRUE(log_.Contains(LogLevel::Error,
                            "LumLevelEndEventsListener on \"Lonely\": no level load service: next and restart "
                            "will do nothing"));
  EXPECT_TRUE(log_.Contains(LogLevel::Error,
                            "LumLevelEndEventsListener on \"Lonely\": next level asked for, but there is no level "
                            "load service"));
  EXPECT_TRUE(log_.Contains(LogLevel::Error,
                            "LumLevelEndEventsListener on \"Lonely\": restart asked for, but there is no level load "
                            "service"));
}

}  // namespace

}  // namespace lb::game
