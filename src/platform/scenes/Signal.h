#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace lb {

namespace signal_detail {
struct Slot {
  virtual ~Slot() = default;
  bool active = true;
};
struct State {
  std::vector<std::shared_ptr<Slot>> slots;
  int publishing = 0;
  bool stale = false;
  // Disposed slots leave once no publish walks the list.
  void Compact() {
    if (publishing > 0 || !stale) return;
    std::erase_if(slots, [](const auto& slot) { return !slot->active; });
    stale = false;
  }
};
}  // namespace signal_detail

// Keeps one handler subscribed while it lives; Dispose or destruction ends it. Safe to end from
// inside the handler, and after the signal itself is gone.
class Subscription {
 public:
  Subscription() = default;
  Subscription(std::weak_ptr<signal_detail::State> state, std::weak_ptr<signal_detail::Slot> slot)
      : state_(std::move(state)), slot_(std::move(slot)) {}
  Subscription(Subscription&&) noexcept = default;
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      Dispose();
      state_ = std::move(other.state_);
      slot_ = std::move(other.slot_);
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { Dispose(); }

  void Dispose() {
    if (auto slot = slot_.lock()) {
      slot->active = false;
      if (auto state = state_.lock()) {
        state->stale = true;
        state->Compact();
      }
    }
    slot_.reset();
    state_.reset();
  }
  bool active() const {
    auto slot = slot_.lock();
    return slot && slot->active;
  }

 private:
  std::weak_ptr<signal_detail::State> state_;
  std::weak_ptr<signal_detail::Slot> slot_;
};

template <class... Args>
class Signal;

// The subscribing side of a signal; publishing stays with its owner.
template <class... Args>
class Sink {
 public:
  explicit Sink(Signal<Args...>& signal) : signal_(signal) {}
  [[nodiscard]] Subscription Subscribe(std::function<void(Args...)> handler) {
    return signal_.Subscribe(std::move(handler));
  }

 private:
  Signal<Args...>& signal_;
};

// Handlers in subscription order. A handler subscribed during a publish hears the next one;
// one disposed during a publish is not called after that.
template <class... Args>
class Signal {
 public:
  Signal() : state_(std::make_shared<signal_detail::State>()) {}

  [[nodiscard]] Subscription Subscribe(std::function<void(Args...)> handler) {
    auto slot = std::make_shared<Handler>();
    slot->handler = std::move(handler);
    state_->slots.push_back(slot);
    return Subscription(state_, slot);
  }

  void Publish(Args... args) {
    auto state = state_;  // a handler may drop the owner of this signal
    ++state->publishing;
    const std::size_t count = state->slots.size();
    for (std::size_t i = 0; i < count; ++i) {
      auto slot = state->slots[i];
      if (slot->active) static_cast<Handler&>(*slot).handler(args...);
    }
    --state->publishing;
    state->Compact();
  }

  Sink<Args...> sink() { return Sink<Args...>(*this); }
  std::size_t subscriberCount() const {
    std::size_t count = 0;
    for (const auto& slot : state_->slots)
      if (slot->active) ++count;
    return count;
  }

 private:
  struct Handler : signal_detail::Slot {
    std::function<void(Args...)> handler;
  };
  std::shared_ptr<signal_detail::State> state_;
};

}  // namespace lb
