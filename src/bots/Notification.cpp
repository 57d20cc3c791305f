#include "bots/Notification.h"

#include <algorithm>

namespace {
// A bot's states subscribe one at a time; room for a few more keeps raises from allocating.
constexpr std::size_t kReservedHandlers = 8;
}  // namespace

Notification::Notification() { entries_.reserve(kReservedHandlers); }

void Notification::Subscribe(Handler handler) {
  if (!handler.call) return;
  entries_.push_back(Entry{handler, true});
}

void Notification::Unsubscribe(Handler handler) {
  for (std::size_t i = entries_.size(); i-- > 0;) {
    Entry& entry = entries_[i];
    if (!entry.live || !(entry.handler == handler)) continue;
    entry.live = false;
    hasRemoved_ = true;
    CompactIfIdle();
    return;
  }
}

void Notification::Raise() {
  const std::size_t count = entries_.size();  // handlers added from here on wait for the next raise
  ++raising_;
  for (std::size_t i = 0; i < count; ++i) {
    // Indexed afresh each time: a handler may have grown the list.
    if (!entries_[i].live) continue;
    const Handler handler = entries_[i].handler;
    handler.call(handler.target);
  }
  --raising_;
  CompactIfIdle();
}

std::size_t Notification::handlerCount() const {
  return static_cast<std::size_t>(
      std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.live; }));
}

void Notification::CompactIfIdle() {
  if (raising_ > 0 || !hasRemoved_) return;
  hasRemoved_ = false;
  std::erase_if(entries_, [](const Entry& e) { return !e.live; });
}
