#pragma once

#include <cstddef>

#include "platform/signal/Signal.h"

namespace lb::game {

// A notification without arguments, as the navigation controller raises them. A handler is an
// object and one of its member functions, so subscribing, unsubscribing and raising allocate
// nothing once the list has grown to its largest size. Raising with no handler does nothing.
// The re-entrancy rules are the signal's.
class Notification {
 public:
  struct Handler {
    void* target = nullptr;
    void (*call)(void* target) = nullptr;

    // Handler::Of<&BotBombState::OnReachTarget>(*this)
    template <auto Method, class T>
    static Handler Of(T& target) {
      return {&target, [](void* self) { (static_cast<T*>(self)->*Method)(); }};
    }
    void operator()() const { call(target); }
    friend bool operator==(const Handler&, const Handler&) = default;
  };

  Notification();

  // The same handler may be added twice; it is then called twice.
  void Subscribe(Handler handler);
  // Removes the latest live entry of the handler; one never added: nothing.
  void Unsubscribe(Handler handler) { handlers_.DisconnectLast(handler); }
  void Raise() { handlers_.Publish(); }

  std::size_t handlerCount() const { return handlers_.subscriberCount(); }

 private:
  lb::Signal<> handlers_;
};

}  // namespace lb::game
