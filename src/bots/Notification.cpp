#include "bots/Notification.h"

namespace lb::game {

namespace {
// A bot's states subscribe one at a time; room for a few more keeps raises from allocating.
constexpr std::size_t kReservedHandlers = 8;
}  // namespace

Notification::Notification() { handlers_.Reserve(kReservedHandlers); }

void Notification::Subscribe(Handler handler) {
  if (handler.call) handlers_.Connect(handler);
}

}  // namespace lb::game
