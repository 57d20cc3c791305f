/*
 * Pins down what a signal does when its handlers change it during a delivery, and who owns a
 * connection. An ended handler is skipped from that moment, even in a delivery under way, while a
 * new one joins when the outermost delivery is over. Subscribe gives a Disposable that ends the
 * connection with its own life; Connect gives a number and leaves ending it to the caller. Tests
 * have handlers append to a shared text or list, publish, and compare what was heard. The last
 * test checks that memory, once grown, is used again.
 */
#include "platform/signal/Signal.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AllocationCounter.h"

namespace lb::testing {
namespace {

// Three handlers a, b and c on one signal; what a does during the first delivery is the case.
struct Scene3 {
  // Declared before the handles, so that it is destroyed after them.
  Signal<int> signal;
  std::string heard;
  std::array<Disposable, 3> handles;
  Disposable extra;
  bool acted = false;

  void Hear(const std::string& who, int value) { heard += who + std::to_string(value) + " "; }
};

struct ReentryCase {
  const char* name;
  std::function<void(Scene3&)> duringFirst;  // run inside a, on the first delivery only
  const char* expected;                      // what two deliveries (1, then 2) are heard as
};

class SignalReentryTest : public ::testing::TestWithParam<ReentryCase> {};

TEST_P(SignalReentryTest, DeliveriesFollowTheContract) {
  Scene3 s;
  const auto& param = GetParam();
  s.handles[0] = s.signal.Subscribe([&](int v) {
    s.Hear("a", v);
    if (!s.acted) {
      // Set before the action runs: an action that publishes calls this handler again, and with
      // the flag still false it would recurse without end.
      s.acted = true;
      param.duringFirst(s);
    }
  });
  s.handles[1] = s.signal.Subscribe([&](int v) { s.Hear("b", v); });
  s.handles[2] = s.signal.Subscribe([&](int v) { s.Hear("c", v); });
  s.signal.Publish(1);
  s.signal.Publish(2);
  EXPECT_EQ(s.heard, param.expected);
}

// Each expected text reads as handler and value. In DisposesALaterOne, a ends c while 1 is being
// delivered, so c hears neither 1 nor 2: "a1 b1 a2 b2 ". In SubscribesOne, d misses 1 and is first
// heard at 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, SignalReentryTest,
    ::testing::Values(
        ReentryCase{"Nothing", [](Scene3&) {}, "a1 b1 c1 a2 b2 c2 "},
        ReentryCase{"DisposesItself", [](Scene3& s) { s.handles[0].Dispose(); }, "a1 b1 c1 b2 c2 "},
        ReentryCase{"DisposesALaterOne", [](Scene3& s) { s.handles[2].Dispose(); }, "a1 b1 a2 b2 "},
        ReentryCase{"ReassignsALaterOne", [](Scene3& s) { s.handles[1] = Disposable(); }, "a1 c1 a2 c2 "},
        ReentryCase{"DisposesEveryone",
                    [](Scene3& s) {
                      // This includes the handle of a itself, which is running at the time; b and
                      // c are skipped in the same delivery.
                      for (auto& h : s.handles) h.Dispose();
                    },
                    "a1 "},
        ReentryCase{"SubscribesOne", [](Scene3& s) { s.extra = s.signal.Subscribe([&s](int v) { s.Hear("d", v); }); },
                    "a1 b1 c1 a2 b2 c2 d2 "},
        ReentryCase{"SubscribesOneAndDropsItAtOnce",
                    [](Scene3& s) {
                      s.extra = s.signal.Subscribe([&s](int v) { s.Hear("d", v); });
                      // Ended while still waiting to join, so d must not turn up in the second
                      // delivery either.
                      s.extra.Dispose();
                    },
                    "a1 b1 c1 a2 b2 c2 "},
        ReentryCase{"PublishesInside", [](Scene3& s) { s.signal.Publish(9); }, "a1 a9 b9 c9 b1 c1 a2 b2 c2 "},
        ReentryCase{"DisposesALaterOneInsideANestedDelivery",
                    [](Scene3& s) {
                      s.handles[2].Dispose();
                      // The nested delivery runs to its end before the outer one goes on to b.
                      // Both skip c, which gives a1, then a9 b9, then b1.
                      s.signal.Publish(9);
                    },
                    "a1 a9 b9 b1 a2 b2 "},
        ReentryCase{"SubscribesInsideANestedDelivery",
                    [](Scene3& s) {
                      s.extra = s.signal.Subscribe([&s](int v) { s.Hear("d", v); });
                      // Although d was subscribed before this call, it does not hear 9: joining
                      // waits for the outermost delivery, not for the next Publish.
                      s.signal.Publish(9);
                    },
                    "a1 a9 b9 c9 b1 c1 a2 b2 c2 d2 "}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST(SignalTest, SubscriptionsMayEndAndBeginInsideHandlers) {
  Signal<int> signal;
  std::vector<std::string> heard;
  Disposable self;
  Disposable late;
  self = signal.Subscribe([&](int value) {
    heard.push_back("self " + std::to_string(value));
    // The handler goes on to use its captures after ending itself, so the signal has to keep the
    // closure alive until the call returns.
    self.Dispose();
    late = signal.Subscribe([&](int v) { heard.push_back("late " + std::to_string(v)); });
  });
  Disposable steady = signal.Subscribe([&](int value) { heard.push_back("steady " + std::to_string(value)); });
  signal.Publish(1);
  signal.Publish(2);
  EXPECT_EQ(heard, (std::vector<std::string>{"self 1", "steady 1", "steady 2", "late 2"}));
  // Counts steady and late; self has gone.
  EXPECT_EQ(signal.subscriberCount(), 2u);
  { Disposable dropped = std::move(steady); }
  // Moving the handle hands over the connection, so it ends with the inner scope and not with the
  // emptied original.
  EXPECT_EQ(signal.subscriberCount(), 1u);
}

TEST(SignalTest, EntriesLeaveOnlyWhenTheOutermostDeliveryEnds) {
  Signal<> signal;
  Disposable self;
  std::size_t countInside = 0;
  self = signal.Subscribe([&] {
    self.Dispose();
    countInside = signal.subscriberCount();
  });
  Disposable other = signal.Subscribe([] {});
  signal.Publish();
  // Two handlers are connected, but the one that has just ended itself no longer counts, leaving
  // other.
  EXPECT_EQ(countInside, 1u);  // already not counted, though still held
  EXPECT_EQ(signal.subscriberCount(), 1u);
  EXPECT_FALSE(self.active());
  EXPECT_TRUE(other.active());
}

TEST(SignalTest, AHandleOutlivingItsSignalDisposesToNothing) {
  Disposable handle;
  {
    Signal<int> signal;
    handle = signal.Subscribe([](int) {});
    EXPECT_TRUE(handle.active());
  }
  EXPECT_FALSE(handle.active());
  // Called twice because disposing must be harmless both after the signal has gone and on a handle
  // already disposed.
  handle.Dispose();
  handle.Dispose();
}

TEST(SignalTest, AHandlerMayDestroyTheSignalItIsCalledBy) {
  auto owner = std::make_unique<Signal<int>>();
  std::vector<std::string> heard;
  Disposable first = owner->Subscribe([&](int) {
    heard.push_back("first");
    // Destroys the signal in the middle of its own Publish. What the delivery still needs must
    // therefore outlive the signal object, as the second handler has yet to be called.
    owner.reset();
  });
  Disposable second = owner->Subscribe([&](int) { heard.push_back("second"); });
  owner->Publish(1);
  EXPECT_EQ(owner, nullptr);
  // Destroying the signal does not cut the delivery short, unlike disposing a handle, which would
  // have silenced the second handler.
  EXPECT_EQ(heard, (std::vector<std::string>{"first", "second"}));
  first.Dispose();  // the signal has gone by now
  second.Dispose();
}

// A handler whose captures own another connection: dropping the first ends the second.
TEST(SignalTest, DroppingAHandlerMayEndAnotherThroughItsCaptures) {
  Signal<> signal;
  int calls = 0;
  // Shared, so that the handle can move into the sole care of another handler's capture.
  auto inner = std::make_shared<Disposable>(signal.Subscribe([&] { ++calls; }));
  Disposable outer = signal.Subscribe([inner] {});
  inner.reset();  // only the outer handler holds it now
  // Destroying the outer closure releases the last reference to the inner handle, which
  // disconnects from the same signal while that signal is still busy removing the outer entry.
  // Removal must cope with being entered again.
  outer.Dispose();
  EXPECT_EQ(signal.subscriberCount(), 0u);
  signal.Publish();
  EXPECT_EQ(calls, 0);
}

struct Listener {
  std::vector<int> values;
  int bare = 0;
  void OnValue(int value) { values.push_back(value); }
  void OnAnything() { ++bare; }
};

TEST(SignalTest, MemberHandlersTakeTheArgumentsOrNone) {
  Signal<int> signal;
  Listener listener;
  Disposable withValue = signal.Subscribe<&Listener::OnValue>(&listener);
  Disposable without = signal.Subscribe<&Listener::OnAnything>(&listener);
  signal.Publish(4);
  withValue.Dispose();
  signal.Publish(5);
  EXPECT_EQ(listener.values, std::vector<int>{4});
  // The handler without parameters hears both 4 and 5, the other one just 4, as it was disposed in
  // between.
  EXPECT_EQ(listener.bare, 2);
}

TEST(SignalTest, DisconnectLastEndsTheLatestLiveEqualHandler) {
  Signal<> signal;
  Listener one;
  Listener two;
  // Disconnecting by value needs handlers that can be compared, which lambdas cannot; two of these
  // are equal when they name the same method and object.
  const auto handlerOf = [](Listener& l) { return lb::detail::MemberHandler<&Listener::OnAnything, Listener>{&l}; };
  signal.Connect(handlerOf(one));
  signal.Connect(handlerOf(two));
  signal.Connect(handlerOf(one));
  // The entries are one, two, one. This call takes the last of them, so Publish reaches each
  // listener once; the next call takes the first, and the third finds none left and returns false.
  EXPECT_TRUE(signal.DisconnectLast(handlerOf(one)));
  signal.Publish();
  EXPECT_EQ(one.bare, 1);
  EXPECT_EQ(two.bare, 1);
  EXPECT_TRUE(signal.DisconnectLast(handlerOf(one)));
  EXPECT_FALSE(signal.DisconnectLast(handlerOf(one)));
  EXPECT_EQ(signal.subscriberCount(), 1u);
}

TEST(SignalTest, OrderNumbersSortHandlersAndTiesKeepSubscriptionOrder) {
  Signal<> signal;
  std::string heard;
  std::vector<ConnectionId> ids;
  // Lower numbers are called first, so b, connected first with 10, comes after a with 0 and before
  // c, which shares its 10.
  ids.push_back(signal.Connect([&] { heard += "b"; }, 10));
  ids.push_back(signal.Connect(
      [&] {
        heard += "a";
        // The length is 1 just in the first delivery, when the text is "a"; in the second it is
        // already "abc|a", so z is connected once. With order 0 it ties with a and, being later,
        // lands between a and b: "azbc".
        if (heard.size() == 1) signal.Connect([&] { heard += "z"; }, 0);  // joins after this delivery
      },
      0));
  ids.push_back(signal.Connect([&] { heard += "c"; }, 10));
  signal.Publish();
  heard += "|";
  signal.Publish();
  EXPECT_EQ(heard, "abc|azbc");
  EXPECT_TRUE(signal.Disconnect(ids[0]));
  // An id works once; using it again, or passing 0, returns false and changes nothing.
  EXPECT_FALSE(signal.Disconnect(ids[0]));
  EXPECT_FALSE(signal.Disconnect(0));
}

TEST(SignalTest, ALastDeliveryEndsEachHandlerBeforeCallingIt) {
  Signal<int> signal;
  std::vector<bool> activeWhenCalled;
  Disposable first;
  // Reads its own handle during the call. PublishLast ends the connection before calling, so the
  // value recorded is false, yet the handler still gets its argument.
  first = signal.Subscribe([&](int) { activeWhenCalled.push_back(first.active()); });
  Disposable late;
  Disposable second = signal.Subscribe([&](int) { late = signal.Subscribe([](int) {}); });
  signal.PublishLast(1);
  EXPECT_EQ(activeWhenCalled, std::vector<bool>{false});
  EXPECT_FALSE(second.active());
  EXPECT_TRUE(late.active());  // subscribed during it: not part of that last delivery
  EXPECT_EQ(signal.subscriberCount(), 1u);
}

TEST(SignalTest, DeliveringAndResubscribingAfterGrowthAllocateNothing) {
  Signal<int> signal;
  Listener listener;
  int sum = 0;
  std::vector<Disposable> handles(8);
  const auto subscribeAll = [&] {
    // Alternates member handlers with capturing lambdas, so that reuse is tested for both kinds.
    for (std::size_t i = 0; i < handles.size(); ++i)
      handles[i] = i % 2 == 0 ? signal.Subscribe<&Listener::OnValue>(&listener)
                              : signal.Subscribe([&sum, i](int v) { sum += v * static_cast<int>(i); });
  };
  subscribeAll();
  // Keeps the listener's own vector from allocating inside the measured calls: four member
  // handlers hear three deliveries, so 12 values at most, well under 64.
  listener.values.reserve(64);
  EXPECT_NO_ALLOCATIONS(signal.Publish(1));
  for (auto& h : handles) h.Dispose();
  // Eight entries were freed by the disposals and eight are connected again, which must fit in the
  // room already there.
  EXPECT_NO_ALLOCATIONS(subscribeAll());
  // Growth during a delivery is kept too: the joining list has its room from the first time.
  Disposable joined;
  Disposable joiner = signal.Subscribe([&](int) { joined = signal.Subscribe([](int) {}); });
  // Not measured, since this first joining during a delivery may still allocate. The joined
  // handler is then disposed, so that the next delivery repeats the same step with the room in
  // place.
  signal.Publish(2);
  joined.Dispose();
  EXPECT_NO_ALLOCATIONS(signal.Publish(3));
  // The two beyond the eight handles are joiner and the handler it connected in the last delivery.
  EXPECT_EQ(signal.subscriberCount(), handles.size() + 2);
}

}  // namespace
}  // namespace lb::testing
