/*
 * Checks when the action behind a handle runs: on an explicit dispose, on leaving scope, on being
 * assigned over, or when the group or slot holding it lets go. The tests act on handles and
 * compare a log of names with the expected one, so both the order and the number of runs are
 * checked. Tests that use the log declare it before their handles, because a handle may still
 * write into it while being destroyed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rx/Disposable.h"

namespace {

using lb::CompositeDisposable;
using lb::Disposable;
using lb::SerialDisposable;

// Handles that write their name into a shared record when disposed.
struct DisposalLog {
  std::vector<std::string> disposed;
  Disposable Make(std::string name) {
    // The action keeps a pointer to this log, so the log must stay in place and outlive its
    // handles.
    return Disposable([this, name] { disposed.push_back(name); });
  }
};

TEST(DisposableTest, DisposesOnceWhetherDisposedOrDropped) {
  DisposalLog log;
  {
    Disposable a = log.Make("a");
    Disposable b = log.Make("b");
    EXPECT_TRUE(a.active());
    a.Dispose();
    // The second call must add nothing; "b" is logged later, by leaving the scope.
    a.Dispose();
    EXPECT_FALSE(a.active());
  }
  EXPECT_EQ(log.disposed, (std::vector<std::string>{"a", "b"}));
}

TEST(DisposableTest, MovingHandsOverTheSubscriptionAndAssigningEndsTheOldOne) {
  DisposalLog log;
  Disposable target = log.Make("old");
  Disposable source = log.Make("moved");
  Disposable moved = std::move(source);
  EXPECT_TRUE(log.disposed.empty());
  target = std::move(moved);
  EXPECT_EQ(log.disposed, (std::vector<std::string>{"old"}));
  // Assigning an empty handle ends the one held before it.
  target = Disposable();
  EXPECT_EQ(log.disposed, (std::vector<std::string>{"old", "moved"}));
}

TEST(CompositeDisposableTest, DisposesAllInOrderAndDisposesLateAdditionsAtOnce) {
  DisposalLog log;
  CompositeDisposable composite;
  composite.Add(log.Make("a"));
  log.Make("b").AddTo(composite);
  composite.Dispose();
  EXPECT_EQ(log.disposed, (std::vector<std::string>{"a", "b"}));

  composite.Add(log.Make("late"));
  EXPECT_EQ(log.disposed, (std::vector<std::string>{"a", "b", "late"}));
  EXPECT_TRUE(composite.isDisposed());
  EXPECT_EQ(composite.count(), 0u);
}

TEST(CompositeDisposableTest, ClearEndsHeldHandlesButStaysUsable) {
  DisposalLog log;
  CompositeDisposable composite;
  composite.Add(log.Make("a"));
  composite.Clear();
  composite.Add(log.Make("b"));
  EXPECT_EQ(log.disposed, (std::vector<std::string>{"a"}));
  EXPECT_FALSE(composite.isDisposed());
}

TEST(CompositeDisposableTest, DestructionDisposesHandles) {
  DisposalLog log;
  {
    CompositeDisposable composite;
    composite.Add(log.Make("a"));
  }
  EXPECT_EQ(log.disposed, (std::vector<std::string>{"a"}));
}

TEST(CompositeDisposableTest, HandleDisposingItsCompositeDuringDisposalIsSafe) {
  CompositeDisposable composite;
  int calls = 0;
  composite.Add(Disposable([&] {
    ++calls;
    // This nested call runs inside the outer Dispose, yet each handle must run exactly once, so
    // calls ends at 1 + 1 = 2.
    composite.Dispose();
  }));
  composite.Add(Disposable([&] { ++calls; }));
  composite.Dispose();
  EXPECT_EQ(calls, 2);
}

TEST(SerialDisposableTest, SettingANewHandleDisposesThePreviousOne) {
  DisposalLog log;
  SerialDisposable slot;
  slot.Set(log.Make("first"));
  slot.Set(log.Make("second"));
  EXPECT_EQ(log.disposed, (std::vector<std::string>{"first"}));
  slot.Clear();
  EXPECT_EQ(log.disposed, (std::vector<std::string>{"first", "second"}));
  EXPECT_FALSE(slot.holdsActive());

  // Clear left the slot usable, so "third" is held until Dispose; "after" is then ended as soon as
  // it is set.
  slot.Set(log.Make("third"));
  slot.Dispose();
  slot.Set(log.Make("after"));
  EXPECT_EQ(log.disposed, (std::vector<std::string>{"first", "second", "third", "after"}));
}

}  // namespace
