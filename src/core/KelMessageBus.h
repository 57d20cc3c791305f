#pragma once

#include <type_traits>

#include "core/KelEvents.h"
#include "platform/rx/Disposable.h"
#include "platform/rx/MessageBroker.h"
#include "platform/rx/Observable.h"

namespace lb::game {

// The one bus between the parts of a level, over the process-wide broker (it lives for the whole
// run; level loads do not touch it). Delivery is by exact class and synchronous: every handler
// of T has run, in subscription order, when Publish returns.
//
// Subscribers own their handles: a component keeps an lb::CompositeDisposable member, adds each
// handle to it and disposes it when destroyed:
//   KelMessageBus::Subscribe<&C::HandleOnStart>(this).AddTo(disposables);  // HandleOnStart(const OnStart&)
//   KelMessageBus::Subscribe<LumLevelEvents::OnStart, &C::Begin>(this).AddTo(disposables);  // Begin()
//   KelMessageBus::OnEvent<LumLevelEvents::OnStart>().Subscribe([this](const auto&) { ... }).AddTo(disposables);
class KelMessageBus {
 public:
  KelMessageBus() = delete;

  template <class T>
  static void Publish(const T& evnt) {
    static_assert(std::is_base_of_v<KelBaseEvent, T>, "bus events derive from KelBaseEvent");
    static_assert(!std::is_abstract_v<T>, "publish under the event's own class: subscribers match it exactly");
    lb::MessageBroker::Default().Publish<T>(evnt);
  }

  // A member handler of the event its parameter names; allocates nothing once the event's list
  // has grown.
  template <auto Method, class C>
  [[nodiscard]] static lb::Disposable Subscribe(C* target) {
    return Subscribe<typename lb::detail::MessageOfMember<decltype(Method)>::type, Method>(target);
  }
  // A member handler of T taking the event or nothing.
  template <class T, auto Method, class C>
  [[nodiscard]] static lb::Disposable Subscribe(C* target) {
    static_assert(std::is_base_of_v<KelBaseEvent, T>, "bus events derive from KelBaseEvent");
    return lb::MessageBroker::Default().Subscribe<T, Method>(target);
  }

  // Never completes. Subscribing to a base class is allowed and receives nothing.
  template <class T>
  static lb::Observable<T> OnEvent() {
    static_assert(std::is_base_of_v<KelBaseEvent, T>, "bus events derive from KelBaseEvent");
    return lb::MessageBroker::Default().Receive<T>();
  }
};

}  // namespace lb::game
