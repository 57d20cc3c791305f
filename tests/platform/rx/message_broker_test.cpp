/*
 * Publishes small structs through the shared broker and checks who receives them, in what order,
 * and what happens when handlers publish, subscribe or unsubscribe during a delivery. Handlers
 * mainly append short strings to the fixture's log, which is then compared with the expected
 * sequence. A publication calls its handlers in subscription order before it returns, so a nested
 * one appears inside the outer one. The broker outlives a single test, so the fixture resets it
 * before and after each.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "platform/rx/MessageBroker.h"

namespace {

using lb::Disposable;
using lb::MessageBroker;

struct BaseMessage {
  int value = 0;
};
struct DerivedMessage : BaseMessage {};
struct OtherMessage {
  int value = 0;
};

class MessageBrokerTest : public ::testing::Test {
 protected:
  void SetUp() override { MessageBroker::Reset(); }
  void TearDown() override { MessageBroker::Reset(); }
  // Bound before SetUp runs, so the tests rely on Reset emptying this same broker and leaving the
  // reference valid.
  MessageBroker& broker = MessageBroker::Default();
  std::vector<std::string> log;

  template <class T>
  Disposable Record(const std::string& name) {
    // Logs the name followed by the value, so "a" receiving 1 writes "a1".
    return broker.Receive<T>().Subscribe([this, name](const T& m) { log.push_back(name + std::to_string(m.value)); });
  }
};

TEST_F(MessageBrokerTest, DeliversByExactTypeOnly) {
  Disposable base = Record<BaseMessage>("base");
  Disposable derived = Record<DerivedMessage>("derived");
  DerivedMessage message;
  message.value = 1;
  // The message goes out under its own type and misses the handler for its base.
  broker.Publish(message);
  broker.Publish(OtherMessage{2});
  EXPECT_EQ(log, (std::vector<std::string>{"derived1"}));
}

TEST_F(MessageBrokerTest, PublishingWithoutSubscribersDoesNothingAndAllocatesNothing) {
  { Disposable ended = Record<OtherMessage>("gone"); }
  // BaseMessage has had no subscriber in this test, while OtherMessage had one that has ended;
  // neither case may allocate.
  EXPECT_NO_ALLOCATIONS(broker.Publish(BaseMessage{1}); broker.Publish(OtherMessage{2}));
  EXPECT_TRUE(log.empty());
}

TEST_F(MessageBrokerTest, PublishingToSubscribersAllocatesNothing) {
  Disposable a = Record<BaseMessage>("a");
  Disposable b = Record<BaseMessage>("b");
  int nested = 0;
  Disposable relay =
      broker.Receive<BaseMessage>().Subscribe([&](const BaseMessage&) { broker.Publish(OtherMessage{}); });
  Disposable inner = broker.Receive<OtherMessage>().Subscribe([&](const OtherMessage&) { ++nested; });
  // Room set aside beforehand keeps the growth of the test's own log out of the allocation count.
  log.reserve(16);
  EXPECT_NO_ALLOCATIONS(broker.Publish(BaseMessage{1}));
  EXPECT_EQ(nested, 1);
}

TEST_F(MessageBrokerTest, NestedPublicationIsDeliveredBeforeTheOuterOneGoesOn) {
  Disposable first = broker.Receive<BaseMessage>().Subscribe([&](const BaseMessage& m) {
    log.push_back("first" + std::to_string(m.value));
    broker.Publish(OtherMessage{m.value + 10});
  });
  Disposable inner = Record<OtherMessage>("inner");
  Disposable second = Record<BaseMessage>("second");
  broker.Publish(BaseMessage{1});
  log.push_back("returned");
  EXPECT_EQ(log, (std::vector<std::string>{"first1", "inner11", "second1", "returned"}));
}

TEST_F(MessageBrokerTest, SameTypePublishedFromItsOwnHandlerRunsToTheEndFirst) {
  Disposable first = broker.Receive<BaseMessage>().Subscribe([&](const BaseMessage& m) {
    log.push_back("first" + std::to_string(m.value));
    // The value check stops the recursion: message 2 reaches both handlers before "second" gets
    // message 1.
    if (m.value == 1) broker.Publish(BaseMessage{2});
  });
  Disposable second = Record<BaseMessage>("second");
  broker.Publish(BaseMessage{1});
  EXPECT_EQ(log, (std::vector<std::string>{"first1", "first2", "second2", "second1"}));
}

TEST_F(MessageBrokerTest, HandlerDisposedDuringPublicationIsNotCalledLater) {
  // Declared empty so that the killer can refer to it, and filled afterwards, which puts the
  // victim later in the delivery order.
  Disposable victim;
  Disposable killer = broker.Receive<BaseMessage>().Subscribe([&](const BaseMessage&) {
    log.push_back("killer");
    victim.Dispose();
  });
  victim = Record<BaseMessage>("victim");
  broker.Publish(BaseMessage{1});
  broker.Publish(BaseMessage{2});
  EXPECT_EQ(log, (std::vector<std::string>{"killer", "killer"}));
  EXPECT_EQ(broker.SubscriberCount<BaseMessage>(), 1u);
}

TEST_F(MessageBrokerTest, HandlerMayDisposeItselfAndTheOrderOfTheRestHolds) {
  Disposable a = Record<BaseMessage>("a");
  Disposable once;
  once = broker.Receive<BaseMessage>().Subscribe([&](const BaseMessage& m) {
    log.push_back("once" + std::to_string(m.value));
    // This ends the subscription whose handler is still running. The delivery must go on to c, and
    // the next one passes from a straight to c.
    once.Dispose();
  });
  Disposable c = Record<BaseMessage>("c");
  broker.Publish(BaseMessage{1});
  broker.Publish(BaseMessage{2});
  EXPECT_EQ(log, (std::vector<std::string>{"a1", "once1", "c1", "a2", "c2"}));
}

TEST_F(MessageBrokerTest, HandlerSubscribedDuringPublicationWaitsForTheNextOne) {
  std::vector<Disposable> added;
  Disposable adder = broker.Receive<BaseMessage>().Subscribe([&](const BaseMessage& m) {
    log.push_back("adder" + std::to_string(m.value));
    // The vector keeps the new handle, since dropping it would end the subscription at once. The
    // value check makes sure a single handler is added.
    if (m.value == 1) added.push_back(Record<BaseMessage>("added"));
  });
  broker.Publish(BaseMessage{1});
  broker.Publish(BaseMessage{2});
  EXPECT_EQ(log, (std::vector<std::string>{"adder1", "adder2", "added2"}));
}

TEST_F(MessageBrokerTest, HandlerWhoseReleaseEndsAnotherSubscriptionIsSafe) {
  // The second handler's subscription ends when the first handler's captures are released.
  Disposable second = Record<BaseMessage>("second");
  struct EndsOnRelease {
    explicit EndsOnRelease(Disposable& toEnd) : target(toEnd) {}
    EndsOnRelease(const EndsOnRelease&) = delete;
    ~EndsOnRelease() { target.Dispose(); }
    Disposable& target;
  };
  auto guard = std::make_shared<EndsOnRelease>(second);
  Disposable first = broker.Receive<BaseMessage>().Subscribe([guard](const BaseMessage&) {});
  // The handler's capture is now the last owner, so ending the first subscription destroys the
  // guard, which ends the second while the first disposal is still under way.
  guard.reset();
  broker.Publish(BaseMessage{0});
  first.Dispose();
  broker.Publish(BaseMessage{1});
  EXPECT_EQ(log, (std::vector<std::string>{"second0"}));
  EXPECT_EQ(broker.SubscriberCount<BaseMessage>(), 0u);
}

struct MemberHandlers {
  std::vector<int> seen;
  int bare = 0;
  void OnBase(const BaseMessage& m) { seen.push_back(m.value); }
  void OnOther() { ++bare; }
};

TEST_F(MessageBrokerTest, MemberHandlersSubscribeByTheirParameterOrByTheNamedType) {
  MemberHandlers handlers;
  handlers.seen.reserve(8);
  // The message type is taken from the parameter of OnBase; OnOther has no parameter, so its
  // subscription must name the type.
  Disposable base = broker.Subscribe<&MemberHandlers::OnBase>(&handlers);
  Disposable other = broker.Subscribe<OtherMessage, &MemberHandlers::OnOther>(&handlers);
  broker.Publish(BaseMessage{3});
  broker.Publish(OtherMessage{4});
  base.Dispose();
  broker.Publish(BaseMessage{9});
  // Subscribing again after a handler has ended must need no new memory. Message 9 fell in the gap
  // between the two subscriptions, so seen holds 3 and 5.
  EXPECT_NO_ALLOCATIONS(base = broker.Subscribe<&MemberHandlers::OnBase>(&handlers));
  broker.Publish(BaseMessage{5});
  EXPECT_EQ(handlers.seen, (std::vector<int>{3, 5}));
  EXPECT_EQ(handlers.bare, 1);
  EXPECT_EQ(broker.SubscriberCount<BaseMessage>(), 1u);
}

TEST_F(MessageBrokerTest, HandlesOutlivingAResetEndNothing) {
  Disposable before = Record<BaseMessage>("before");
  MessageBroker::Reset();
  broker.Publish(BaseMessage{1});
  Disposable after = Record<BaseMessage>("after");
  // This handle belongs to a subscription that Reset dropped, so it must not end the newer one for
  // the same type.
  before.Dispose();
  broker.Publish(BaseMessage{2});
  EXPECT_EQ(log, (std::vector<std::string>{"after2"}));
}

}  // namespace
