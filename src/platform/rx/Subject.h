#pragma once

#include <memory>
#include <utility>

#include "platform/rx/HandlerList.h"
#include "platform/rx/Observable.h"

namespace lb {

// Observable and observer in one: OnNext sends a value to the current subscribers at once.
// After OnCompleted it sends nothing more, and a new subscriber is told of the completion at
// once. Streams taken with AsObservable keep working (and stay completed) after the subject is
// gone; subscription handles outliving it dispose to nothing.
template <class T>
class Subject {
 public:
  Subject() = default;
  Subject(const Subject&) = delete;
  Subject& operator=(const Subject&) = delete;

  void OnNext(const T& value) {
    auto keep = state_;  // a handler may destroy this subject
    if (!keep->completed) keep->handlers.Emit(value);
  }
  void OnCompleted() {
    auto keep = state_;
    if (keep->completed) return;
    keep->completed = true;
    keep->handlers.Complete();
  }

  Disposable Subscribe(typename Observable<T>::OnNext onNext, typename Observable<T>::OnCompleted onCompleted = {}) {
    return SubscribeTo(state_, std::move(onNext), std::move(onCompleted));
  }
  Observable<T> AsObservable() const {
    return Observable<T>(
        [state = state_](typename Observable<T>::OnNext onNext, typename Observable<T>::OnCompleted onCompleted) {
          return SubscribeTo(state, std::move(onNext), std::move(onCompleted));
        });
  }

  bool isCompleted() const { return state_->completed; }
  bool hasObservers() const { return state_->handlers.liveCount() > 0; }

 private:
  struct State {
    detail::HandlerList<T> handlers;
    bool completed = false;
  };

  static Disposable SubscribeTo(const std::shared_ptr<State>& state, typename Observable<T>::OnNext onNext,
                                typename Observable<T>::OnCompleted onCompleted) {
    if (state->completed) {
      if (onCompleted) onCompleted();
      return Disposable();
    }
    return state->handlers.Subscribe(std::move(onNext), std::move(onCompleted));
  }

  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace lb
