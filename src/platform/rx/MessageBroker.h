#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/rx/HandlerList.h"
#include "platform/rx/Observable.h"

namespace lb {

namespace detail {
// A dense number per message type, handed out on first use: finding a type's subscribers is
// one index, with no hashing and no allocation.
std::size_t NextMessageSlot();
template <class T>
std::size_t MessageSlot() {
  static const std::size_t slot = NextMessageSlot();
  return slot;
}
}  // namespace detail

// Publish/subscribe by exact type: a message published as T reaches the handlers subscribed to
// T, never those of its base classes. Delivery is synchronous: every handler has run when
// Publish returns, a publication from inside a handler is delivered completely before the
// outer one moves on, handlers run in subscription order. Main thread only.
class MessageBroker {
 public:
  // The process-wide broker; it lives for the whole run.
  static MessageBroker& Default();
  // Drops every subscription of the default broker. Tests only.
  static void Reset();

  MessageBroker() = default;
  MessageBroker(const MessageBroker&) = delete;
  MessageBroker& operator=(const MessageBroker&) = delete;

  // Without subscribers this does nothing; with them it allocates nothing.
  template <class T>
  void Publish(const T& message) {
    const std::size_t slot = detail::MessageSlot<T>();
    if (slot >= lists_.size() || !lists_[slot]) return;
    // Held for the call: a handler may reset the broker.
    const std::shared_ptr<Handlers<T>> handlers = std::static_pointer_cast<Handlers<T>>(lists_[slot]);
    handlers->Emit(message);
  }

  // The stream of T messages; it never completes. The broker must outlive the stream (the
  // default one does); subscription handles may outlive both.
  template <class T>
  Observable<T> Receive() {
    static_assert(std::is_same_v<T, std::remove_cvref_t<T>>, "subscribe to the plain message type");
    return Observable<T>(
        [this](typename Observable<T>::OnNext onNext, typename Observable<T>::OnCompleted onCompleted) {
          return Handlers<T>::Subscribe(ListFor<T>(), std::move(onNext), std::move(onCompleted));
        });
  }

  template <class T>
  std::size_t SubscriberCount() const {
    const std::size_t slot = detail::MessageSlot<T>();
    if (slot >= lists_.size() || !lists_[slot]) return 0;
    return static_cast<const Handlers<T>&>(*lists_[slot]).liveCount();
  }

  void Clear() { lists_.clear(); }

 private:
  struct HandlersBase {
    virtual ~HandlersBase() = default;
  };
  template <class T>
  struct Handlers final : HandlersBase, detail::HandlerList<T> {};

  template <class T>
  std::shared_ptr<Handlers<T>> ListFor() {
    const std::size_t slot = detail::MessageSlot<T>();
    if (slot >= lists_.size()) lists_.resize(slot + 1);
    if (!lists_[slot]) lists_[slot] = std::make_shared<Handlers<T>>();
    return std::static_pointer_cast<Handlers<T>>(lists_[slot]);
  }

  std::vector<std::shared_ptr<HandlersBase>> lists_;  // by message slot
};

}  // namespace lb
