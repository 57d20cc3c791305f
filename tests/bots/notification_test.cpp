/*
 * Exercises a handler list through listeners that write their name to a shared log and may change
 * the list, or raise again, from inside a call. The fixture owns the notification and the log, and
 * the listeners hold plain pointers to both. The log's order is the evidence: it shows who was
 * called, how often, and in which raise. The last test uses bare counters instead, because it
 * measures allocations.
 */
#include "bots/Notification.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AllocationCounter.h"

namespace lb::game {

namespace {

using Handler = Notification::Handler;

// Handlers that log their calls and, when told to, act on the notification while it is raised.
struct Listener {
  std::vector<std::string>* log = nullptr;
  std::string name;
  Notification* notification = nullptr;
  Listener* removes = nullptr;  // unsubscribed by this one's first call
  Listener* adds = nullptr;     // subscribed by this one's first call
  bool raisesAgain = false;     // raises once more from its first call
  int calls = 0;

  void Call() {
    log->push_back(name);
    // The count goes up before any action runs. With raisesAgain set, the nested raise calls this
    // listener again, finds calls at 1 and returns; without that the recursion would not end.
    if (calls++ > 0) return;
    if (removes) notification->Unsubscribe(removes->AsHandler());
    if (adds) notification->Subscribe(adds->AsHandler());
    if (raisesAgain) notification->Raise();
  }
  // Each call builds a new Handler, so Unsubscribe has to match by bound object and method, not by
  // the identity of the Handler passed in.
  Handler AsHandler() { return Handler::Of<&Listener::Call>(*this); }
};

class NotificationTest : public ::testing::Test {
 protected:
  Listener Make(const std::string& name) { return Listener{&log, name, &notification}; }

  Notification notification;
  std::vector<std::string> log;
};

TEST_F(NotificationTest, RaisingWithNoHandlerDoesNothing) {
  notification.Raise();
  EXPECT_EQ(notification.handlerCount(), 0u);
}

TEST_F(NotificationTest, HandlersRemovedWhileRaisedAreSkippedAndAddedOnesWaitForTheNextRaise) {
  Listener a = Make("a"), b = Make("b"), c = Make("c"), d = Make("d");
  a.removes = &c;
  a.adds = &d;
  // During the first raise a removes c, which is still waiting its turn, and adds d. So c is never
  // called, and d first runs in the second raise.
  for (Listener* listener : {&a, &b, &c}) notification.Subscribe(listener->AsHandler());

  notification.Raise();
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
  log.clear();
  notification.Raise();
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "d"}));
}

TEST_F(NotificationTest, AHandlerMayRaiseAgainFromInsideARaise) {
  Listener a = Make("a"), b = Make("b");
  a.raisesAgain = true;
  notification.Subscribe(a.AsHandler());
  notification.Subscribe(b.AsHandler());
  notification.Raise();
  // The nested raise runs whole inside a's first call.
  EXPECT_EQ(log, (std::vector<std::string>{"a", "a", "b", "b"}));
}

TEST_F(NotificationTest, UnsubscribingRemovesOneEntryAndIgnoresHandlersNeverAdded) {
  Listener a = Make("a"), stranger = Make("stranger");
  notification.Subscribe(a.AsHandler());
  notification.Subscribe(a.AsHandler());
  notification.Unsubscribe(stranger.AsHandler());
  notification.Raise();
  EXPECT_EQ(log, (std::vector<std::string>{"a", "a"}));

  log.clear();
  // Two equal entries are stored and one call takes out one of them, so the next raise logs a
  // single "a".
  notification.Unsubscribe(a.AsHandler());
  notification.Raise();
  EXPECT_EQ(log, (std::vector<std::string>{"a"}));
  notification.Unsubscribe(a.AsHandler());
  notification.Unsubscribe(a.AsHandler());
  EXPECT_EQ(notification.handlerCount(), 0u);
}

TEST_F(NotificationTest, SubscribingRaisingAndUnsubscribingAllocateNothing) {
  // Counts calls only: logging would allocate.
  struct Counter {
    int calls = 0;
    void Call() { ++calls; }
  } first, second;
  const Handler one = Handler::Of<&Counter::Call>(first);
  const Handler two = Handler::Of<&Counter::Call>(second);
  // The first Subscribe is counted too, with no warm-up. In each pass the first raise reaches both
  // counters and the second only `two`, giving 100 and 200 calls.
  EXPECT_NO_ALLOCATIONS(for (int i = 0; i < 100; ++i) {
    notification.Subscribe(one);
    notification.Subscribe(two);
    notification.Raise();
    notification.Unsubscribe(one);
    notification.Raise();
    notification.Unsubscribe(two);
  });
  EXPECT_EQ(first.calls, 100);
  EXPECT_EQ(second.calls, 200);
}

}  // namespace

}  // namespace lb::game
