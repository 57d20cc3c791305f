#pragma once

#include <functional>
#include <utility>

#include "platform/rx/Disposable.h"

namespace lb {

// The value of streams that only say "it happened".
struct Unit {
  friend bool operator==(Unit, Unit) = default;
};

// A stream of T values seen from the subscriber's side: it can only be subscribed to.
// Handlers are called on the main thread; a stream may complete once, after which it sends
// nothing more.
template <class T>
class Observable {
 public:
  using OnNext = std::function<void(const T&)>;
  using OnCompleted = std::function<void()>;
  using SubscribeFunction = std::function<Disposable(OnNext, OnCompleted)>;

  explicit Observable(SubscribeFunction subscribe) : subscribe_(std::move(subscribe)) {}

  // Delivery lasts until the returned handle is disposed or dropped.
  Disposable Subscribe(OnNext onNext, OnCompleted onCompleted = {}) const {
    return subscribe_(std::move(onNext), std::move(onCompleted));
  }

 private:
  SubscribeFunction subscribe_;
};

}  // namespace lb
