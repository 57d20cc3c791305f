/*
 * Adds listeners to the signal, turning empty functions away with id 0 or an empty Disposable.
 */
#include "platform/ui/UiEvent.h"

#include <utility>

namespace lb {

ListenerId UiEvent::AddListener(std::function<void()> listener) {
  if (!listener) return 0;
  return listeners_.Connect(std::move(listener));
}

Disposable UiEvent::AddScopedListener(std::function<void()> listener) {
  if (!listener) return Disposable();
  return listeners_.Subscribe(std::move(listener));
}

}  // namespace lb
