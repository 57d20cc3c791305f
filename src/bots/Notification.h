#pragma once

#include <cstddef>
#include <vector>

// A notification without arguments, as the navigation controller raises them. A handler is an
// object and one of its member functions, so subscribing, unsubscribing and raising allocate
// nothing once the list has grown to its largest size. Raising with no handler does nothing.
//
// Handlers may subscribe, unsubscribe and raise again while being called: one removed during a
// raise is not called later in it, one added during a raise is first called by the next one.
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
    friend bool operator==(const Handler&, const Handler&) = default;
  };

  Notification();

  // The same handler may be added twice; it is then called twice.
  void Subscribe(Handler handler);
  // Removes the latest live entry of the handler; one never added: nothing.
  void Unsubscribe(Handler handler);
  void Raise();

  std::size_t handlerCount() const;

 private:
  struct Entry {
    Handler handler;
    bool live = true;
  };

  void CompactIfIdle();

  std::vector<Entry> entries_;  // subscription order
  int raising_ = 0;             // depth of nested raises
  bool hasRemoved_ = false;
};
