/*
 * Holds the one slot counter that all brokers share, and the default broker, built on first use.
 */
#include "platform/rx/MessageBroker.h"

namespace lb {

namespace detail {
std::size_t NextMessageSlot() {
  static std::size_t next = 0;
  return next++;
}
}  // namespace detail

MessageBroker& MessageBroker::Default() {
  static MessageBroker broker;
  return broker;
}

void MessageBroker::Reset() { Default().Clear(); }

}  // namespace lb
