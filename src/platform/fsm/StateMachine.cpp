#include "platform/fsm/StateMachine.h"

#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"

namespace lb::detail {

void StateSwitcher::SwitchTo(Component& state) {
  if (current_.get() == &state) return;
  if (state.IsDestroyed()) {
    Log::Error("state machine: cannot switch to {} on '{}', it has been destroyed", state.typeName(),
               state.gameObject().name());
    return;
  }
  const std::uint64_t request = ++requests_;
  if (Component* leaving = current_.get()) {
    // The leaving state stays current during its exit action, so a switch back to it from
    // there does nothing.
    leaving->set_enabled(false);
    if (requests_ != request) return;  // the exit action switched elsewhere: that switch won
    previous_ = leaving;
  }
  // Current before its entry action runs, so a switch from inside the entry takes over.
  current_ = &state;
  state.set_enabled(true);
}

}  // namespace lb::detail
