#pragma once

#include <cstddef>
#include <functional>

#include "platform/signal/Disposable.h"
#include "platform/signal/Signal.h"

namespace lb {

using ListenerId = ConnectionId;

// Listeners of one interface event (a button's click). Listeners may add and remove listeners
// while it runs: removed ones are not called any more, added ones first run on the next Invoke.
class UiEvent {
 public:
  UiEvent() = default;
  UiEvent(const UiEvent&) = delete;
  UiEvent& operator=(const UiEvent&) = delete;

  // Ids start at 1; 0 is never a listener (an empty listener gets 0).
  ListenerId AddListener(std::function<void()> listener);
  [[nodiscard]] Disposable AddScopedListener(std::function<void()> listener);
  // onClick().AddScopedListener<&C::OnClick>(this)
  template <auto Method, class C>
  [[nodiscard]] Disposable AddScopedListener(C* target) {
    return listeners_.Subscribe<Method>(target);
  }
  // False when no listener had that id.
  bool RemoveListener(ListenerId id) { return listeners_.Disconnect(id); }
  void RemoveAllListeners() { listeners_.DisconnectAll(); }
  std::size_t listenerCount() const { return listeners_.subscriberCount(); }

  // Runs every listener in the order they were added.
  void Invoke() { listeners_.Publish(); }

 private:
  Signal<> listeners_;
};

}  // namespace lb
