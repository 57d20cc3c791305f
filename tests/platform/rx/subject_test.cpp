/*
 * Checks how a subject passes values and completion to its subscribers, and how its streams and
 * handles behave once the subject is gone. The first tests drive a subject directly, one of them
 * destroying it in the middle of a delivery. The last one goes through a trigger component, whose
 * removal from the world completes the stream it owns.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/rx/ObservableTriggerBase.h"
#include "platform/rx/Subject.h"
#include "platform/scene/GameObject.h"

namespace {

using lb::Disposable;
using lb::Subject;
using lb::Unit;

TEST(SubjectTest, SendsValuesToSubscribersInSubscriptionOrder) {
  Subject<int> subject;
  std::vector<std::string> seen;
  Disposable a = subject.Subscribe([&](int v) { seen.push_back("a" + std::to_string(v)); });
  Disposable b = subject.AsObservable().Subscribe([&](int v) { seen.push_back("b" + std::to_string(v)); });
  subject.OnNext(1);
  a.Dispose();
  subject.OnNext(2);
  EXPECT_EQ(seen, (std::vector<std::string>{"a1", "b1", "b2"}));
}

TEST(SubjectTest, AfterCompletionSendsNothingAndCompletesNewSubscribersAtOnce) {
  Subject<int> subject;
  std::vector<std::string> seen;
  Disposable early =
      subject.Subscribe([&](int v) { seen.push_back(std::to_string(v)); }, [&] { seen.push_back("done"); });
  // Completion is final: the second call is ignored and the 7 sent afterwards reaches nobody.
  subject.OnCompleted();
  subject.OnCompleted();
  subject.OnNext(7);
  Disposable late = subject.Subscribe([&](int) { seen.push_back("late value"); }, [&] { seen.push_back("late done"); });
  EXPECT_EQ(seen, (std::vector<std::string>{"done", "late done"}));
  EXPECT_TRUE(subject.isCompleted());
  EXPECT_FALSE(subject.hasObservers());
}

TEST(SubjectTest, HandlesAndStreamsOutliveTheSubject) {
  auto subject = std::make_unique<Subject<int>>();
  auto stream = subject->AsObservable();
  Disposable handle = subject->Subscribe([](int) {});
  subject.reset();
  handle.Dispose();  // nothing left to end: must not touch freed memory
  bool called = false;
  // The stream has outlived its subject, so subscribing must still be a valid call that delivers
  // no value.
  Disposable later = stream.Subscribe([&](int) { called = true; });
  EXPECT_FALSE(called);
}

TEST(SubjectTest, SubjectDestroyedByItsOwnHandlerFinishesTheDelivery) {
  auto subject = std::make_unique<Subject<int>>();
  int secondCalls = 0;
  // The delivery has to finish without the subject, so whatever it walks through must stay alive
  // until the second handler has run.
  Disposable first = subject->Subscribe([&](int) { subject.reset(); });
  Disposable second = subject->Subscribe([&](int) { ++secondCalls; });
  subject->OnNext(1);
  EXPECT_EQ(secondCalls, 1);
}

// A trigger that owns a stream of its own, as concrete triggers do.
class PingTrigger final : public lb::ObservableTriggerBase {
 public:
  Subject<Unit> pinged;

 protected:
  // Passes the trigger's removal on to its own stream, which would otherwise not be completed
  // here.
  void RaiseOnCompletedOnDestroy() override { pinged.OnCompleted(); }
};

class ObservableTriggerTest : public lb::testing::EngineTest {};

TEST_F(ObservableTriggerTest, DestroyingTheTriggerCompletesItsStreamAtTheEndOfTheFrame) {
  auto& trigger = world().CreateGameObject("pinger").AddComponent<PingTrigger>();
  auto stream = trigger.pinged.AsObservable();
  int completions = 0;
  Disposable handle = stream.Subscribe([](Unit) {}, [&] { ++completions; });
  lb::Destroy(trigger);
  EXPECT_EQ(completions, 0);
  StepFrames(1);
  EXPECT_EQ(completions, 1);

  // The trigger is gone, yet its stream still knows that it completed and tells the new subscriber
  // at once, which brings the count to two.
  Disposable late = stream.Subscribe([](Unit) {}, [&] { ++completions; });
  EXPECT_EQ(completions, 2);
}

}  // namespace
