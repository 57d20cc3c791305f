#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace lb {

namespace detail {
struct ListenerList;
}

using ListenerId = std::uint64_t;

// Removes its listener when dropped or reset; harmless once the event is gone.
class ScopedListener {
 public:
  ScopedListener() = default;
  ScopedListener(std::weak_ptr<detail::ListenerList> list, ListenerId id) : list_(std::move(list)), id_(id) {}
  ScopedListener(ScopedListener&& other) noexcept;
  ScopedListener& operator=(ScopedListener&& other) noexcept;
  ScopedListener(const ScopedListener&) = delete;
  ScopedListener& operator=(const ScopedListener&) = delete;
  ~ScopedListener() { reset(); }

  void reset();
  ListenerId id() const { return id_; }

 private:
  std::weak_ptr<detail::ListenerList> list_;
  ListenerId id_ = 0;
};

// Listeners of one interface event (a button's click). Listeners may add and remove listeners
// while it runs: removed ones are not called any more, added ones first run on the next Invoke.
class UiEvent {
 public:
  UiEvent();
  UiEvent(const UiEvent&) = delete;
  UiEvent& operator=(const UiEvent&) = delete;

  // Ids start at 1; 0 is never a listener.
  ListenerId AddListener(std::function<void()> listener);
  [[nodiscard]] ScopedListener AddScopedListener(std::function<void()> listener);
  // False when no listener had that id.
  bool RemoveListener(ListenerId id);
  void RemoveAllListeners();
  std::size_t listenerCount() const;

  // Runs every listener in the order they were added.
  void Invoke();

 private:
  std::shared_ptr<detail::ListenerList> list_;
};

}  // namespace lb
