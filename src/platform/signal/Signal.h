#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/signal/Disposable.h"
#include "platform/signal/InlineFunction.h"

namespace lb {

// Room for a handler's captures: two std::function (a stream observer's next and completion).
inline constexpr std::size_t kHandlerCapacity = 64;

namespace detail {
// A member function bound to its object: what Subscribe<&C::OnX>(this) stores. It is called
// with the signal's arguments, or with none when the member takes none.
template <auto Method, class C>
struct MemberHandler {
  C* target;
  template <class... A>
  void operator()(A&&... args) const {
    if constexpr (std::is_invocable_v<decltype(Method), C*, A...>) {
      std::invoke(Method, target, std::forward<A>(args)...);
    } else {
      std::invoke(Method, target);
    }
  }
  friend bool operator==(const MemberHandler&, const MemberHandler&) = default;
};
}  // namespace detail

template <class... Args>
class Signal;

// The subscribing side of a signal; publishing stays with its owner.
template <class... Args>
class Sink {
 public:
  explicit Sink(Signal<Args...>& signal) : signal_(signal) {}
  template <class F>
  Disposable Subscribe(F&& handler) {
    return signal_.Subscribe(std::forward<F>(handler));
  }
  template <auto Method, class C>
  Disposable Subscribe(C* target) {
    return signal_.template Subscribe<Method>(target);
  }

 private:
  Signal<Args...>& signal_;
};

// Handlers called in subscription order (within an order number, lower numbers first when
// given). Handlers may subscribe, dispose and publish while being called: one disposed during a
// delivery is not called later in it, one subscribed during a delivery is first called by the
// next one, a nested delivery completes before the outer one moves on. Dead entries leave when
// the outermost delivery ends. Delivering allocates nothing, and neither does subscribing once
// the list has reached its largest size. A handler may destroy the signal it is called by.
template <class... Args>
class Signal {
 public:
  using Handler = InlineFunction<void(Args...), kHandlerCapacity>;

  Signal() : state_(std::make_shared<State>()) {}
  Signal(const Signal&) = delete;
  Signal& operator=(const Signal&) = delete;
  ~Signal() = default;

  // Connected until the handle is disposed, reassigned or dropped.
  template <class F>
  [[nodiscard]] Disposable Subscribe(F&& handler) {
    return Disposable(state_, state_->Connect(0, Handler(std::forward<F>(handler))));
  }
  // signal.Subscribe<&C::OnX>(this): OnX takes the signal's arguments, or none.
  template <auto Method, class C>
  [[nodiscard]] Disposable Subscribe(C* target) {
    return Subscribe(detail::MemberHandler<Method, C>{target});
  }

  // Without a handle: connected until Disconnect. order sorts handlers (lower first, then in
  // subscription order).
  template <class F>
  ConnectionId Connect(F&& handler, int order = 0) {
    return state_->Connect(order, Handler(std::forward<F>(handler)));
  }
  // False when no live handler had that id.
  bool Disconnect(ConnectionId id) { return state_->Remove(id); }
  // Ends the latest live connection whose handler is an F equal to handler.
  template <class F>
  bool DisconnectLast(const F& handler) {
    return state_->RemoveLast([&](const Handler& h) {
      const F* held = h.template target<F>();
      return held && *held == handler;
    });
  }
  void DisconnectAll() { state_->RemoveAll(); }
  // Room for this many handlers, so that subscribing up to that many allocates nothing.
  void Reserve(std::size_t count) {
    state_->entries.reserve(count);
    state_->joining.reserve(count);
  }

  void Publish(Args... args) const {
    const std::shared_ptr<State> keep = state_;  // a handler may destroy this signal
    keep->Deliver(false, args...);
  }
  // A last delivery: each handler is disconnected just before it is called.
  void PublishLast(Args... args) const {
    const std::shared_ptr<State> keep = state_;
    keep->Deliver(true, args...);
  }

  Sink<Args...> sink() { return Sink<Args...>(*this); }
  std::size_t subscriberCount() const { return state_->LiveCount(); }

 private:
  struct Entry {
    ConnectionId id;
    int order;
    bool live;
    Handler handler;
  };

  struct State final : detail::Connectable {
    std::vector<Entry> entries;  // by order, then subscription order; never moves in a delivery
    std::vector<Entry> joining;  // subscribed during a delivery: they join when it ends
    ConnectionId nextId = 1;
    int depth = 0;
    bool hasDead = false;

    struct DeliveryScope {
      explicit DeliveryScope(State& owner) : state(owner) { ++owner.depth; }
      DeliveryScope(const DeliveryScope&) = delete;
      DeliveryScope& operator=(const DeliveryScope&) = delete;
      ~DeliveryScope() { --state.depth; }
      State& state;
    };

    void Deliver(bool last, Args&... args) {
      {
        const DeliveryScope scope(*this);
        const std::size_t count = entries.size();  // later subscribers wait for the next delivery
        for (std::size_t i = 0; i < count; ++i) {
          Entry& entry = entries[i];
          if (!entry.live) continue;
          if (last) {
            entry.live = false;
            hasDead = true;
          }
          entry.handler(args...);
        }
      }
      SettleIfIdle();
    }

    ConnectionId Connect(int order, Handler handler) {
      if (!handler) return 0;
      const ConnectionId id = nextId++;
      if (depth > 0) {
        joining.push_back(Entry{id, order, true, std::move(handler)});
      } else {
        Insert(Entry{id, order, true, std::move(handler)});
      }
      return id;
    }

    void Insert(Entry&& entry) {
      if (entries.empty() || entries.back().order <= entry.order) {
        entries.push_back(std::move(entry));
        return;
      }
      const auto at = std::upper_bound(entries.begin(), entries.end(), entry.order,
                                       [](int order, const Entry& e) { return order < e.order; });
      entries.insert(at, std::move(entry));
    }

    // The live entry of that id, or null.
    template <class Self>
    static auto* Find(Self& self, ConnectionId id) {
      for (auto* list : {&self.entries, &self.joining})
        for (auto& entry : *list)
          if (entry.id == id) return entry.live ? &entry : nullptr;
      return static_cast<decltype(&self.entries.front())>(nullptr);
    }

    void Kill(Entry& entry) {
      entry.live = false;
      hasDead = true;
    }

    bool Remove(ConnectionId id) {
      Entry* entry = id == 0 ? nullptr : Find(*this, id);
      if (!entry) return false;
      Kill(*entry);
      SettleIfIdle();
      return true;
    }

    template <class Match>
    bool RemoveLast(const Match& match) {
      for (auto* list : {&joining, &entries})
        for (std::size_t i = list->size(); i-- > 0;) {
          Entry& entry = (*list)[i];
          if (!entry.live || !match(entry.handler)) continue;
          Kill(entry);
          SettleIfIdle();
          return true;
        }
      return false;
    }

    void RemoveAll() {
      for (auto* list : {&entries, &joining})
        for (Entry& entry : *list)
          if (entry.live) Kill(entry);
      SettleIfIdle();
    }

    void Disconnect(ConnectionId id) override { Remove(id); }
    bool IsConnected(ConnectionId id) const override { return Find(*this, id) != nullptr; }

    std::size_t LiveCount() const {
      std::size_t count = 0;
      for (const auto* list : {&entries, &joining})
        for (const Entry& entry : *list) count += entry.live ? 1 : 0;
      return count;
    }

    // Once no delivery runs: the joining entries take their places, then dead ones leave.
    void SettleIfIdle() {
      if (depth > 0) return;
      const DeliveryScope scope(*this);  // what the handlers' captures do when they go only marks
      while (!joining.empty() || hasDead) {
        for (Entry& entry : joining) Insert(std::move(entry));
        joining.clear();
        if (!hasDead) continue;
        hasDead = false;
        // Handlers go first, while the list is whole: their captures may dispose other entries.
        for (std::size_t i = 0; i < entries.size(); ++i)
          if (!entries[i].live) entries[i].handler.reset();
        // Entries marked during that pass keep their handlers until the next round.
        std::erase_if(entries, [](const Entry& e) { return !e.live && !e.handler; });
      }
    }
  };

  std::shared_ptr<State> state_;
};

}  // namespace lb
