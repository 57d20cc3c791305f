#pragma once

#include <cstddef>
#include <functional>
#include <utility>

#include "platform/rx/Disposable.h"
#include "platform/signal/Signal.h"

namespace lb::detail {

// The observers of one stream: a signal whose handlers are told of values and, once, of the
// completion (a null value). The re-entrancy rules are the signal's.
template <class T>
class HandlerList {
 public:
  using OnNext = std::function<void(const T&)>;
  using OnCompleted = std::function<void()>;

  Disposable Subscribe(OnNext onNext, OnCompleted onCompleted) {
    return signal_.Subscribe([onNext = std::move(onNext), onCompleted = std::move(onCompleted)](const T* value) {
      if (!value) {
        if (onCompleted) onCompleted();
      } else if (onNext) {
        onNext(*value);
      }
    });
  }

  void Emit(const T& value) const { signal_.Publish(&value); }
  // Sends completion to every subscriber, dropping each as it is told.
  void Complete() const { signal_.PublishLast(nullptr); }

  std::size_t liveCount() const { return signal_.subscriberCount(); }

 private:
  Signal<const T*> signal_;
};

}  // namespace lb::detail
