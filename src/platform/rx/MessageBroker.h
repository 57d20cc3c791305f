#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/rx/Disposable.h"
#include "platform/rx/Observable.h"
#include "platform/signal/Signal.h"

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

// The message a handler member takes: void C::OnX(const T&) handles T.
template <class Member>
struct MessageOfMember;
template <class C, class R, class M>
struct MessageOfMember<R (C::*)(M)> {
  using type = std::remove_cvref_t<M>;
};
template <class C, class R, class M>
struct MessageOfMember<R (C::*)(M) const> {
  using type = std::remove_cvref_t<M>;
};
template <class C, class R, class M>
struct MessageOfMember<R (C::*)(M) noexcept> {
  using type = std::remove_cvref_t<M>;
};
template <class C, class R, class M>
struct MessageOfMember<R (C::*)(M) const noexcept> {
  using type = std::remove_cvref_t<M>;
};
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
    // The signal holds its handlers through the call: a handler may reset the broker.
    static_cast<const Channel<T>&>(*lists_[slot]).signal.Publish(message);
  }

  // broker.Subscribe<&C::OnX>(this), OnX taking the message (const T&): delivery lasts until the
  // handle is disposed or dropped. Allocates nothing once the type's list has grown.
  template <auto Method, class C>
  [[nodiscard]] Disposable Subscribe(C* target) {
    return Subscribe<typename detail::MessageOfMember<decltype(Method)>::type, Method>(target);
  }
  // broker.Subscribe<T, &C::OnX>(this), for a member taking the message or nothing.
  template <class T, auto Method, class C>
  [[nodiscard]] Disposable Subscribe(C* target) {
    static_assert(std::is_same_v<T, std::remove_cvref_t<T>>, "subscribe to the plain message type");
    return ListFor<T>().signal.template Subscribe<Method>(target);
  }

  // The stream of T messages; it never completes. The broker must outlive the stream (the
  // default one does); subscription handles may outlive both.
  template <class T>
  Observable<T> Receive() {
    static_assert(std::is_same_v<T, std::remove_cvref_t<T>>, "subscribe to the plain message type");
    return Observable<T>([this](typename Observable<T>::OnNext onNext, typename Observable<T>::OnCompleted) {
      if (!onNext) return Disposable();
      return ListFor<T>().signal.Subscribe(std::move(onNext));
    });
  }

  template <class T>
  std::size_t SubscriberCount() const {
    const std::size_t slot = detail::MessageSlot<T>();
    if (slot >= lists_.size() || !lists_[slot]) return 0;
    return static_cast<const Channel<T>&>(*lists_[slot]).signal.subscriberCount();
  }

  void Clear() { lists_.clear(); }

 private:
  struct ChannelBase {
    virtual ~ChannelBase() = default;
  };
  template <class T>
  struct Channel final : ChannelBase {
    Signal<const T&> signal;
  };

  template <class T>
  Channel<T>& ListFor() {
    const std::size_t slot = detail::MessageSlot<T>();
    if (slot >= lists_.size()) lists_.resize(slot + 1);
    if (!lists_[slot]) lists_[slot] = std::make_unique<Channel<T>>();
    return static_cast<Channel<T>&>(*lists_[slot]);
  }

  std::vector<std::unique_ptr<ChannelBase>> lists_;  // by message slot
};

}  // namespace lb
