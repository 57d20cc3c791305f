/*
 * Ends subscriptions once each through move-only handles, held singly, in a group or in a
 * replaceable slot. Handles and containers update their own state before calling out, so a
 * callback that reaches back into them finds it settled.
 */
#include "platform/signal/Disposable.h"

#include <utility>

namespace lb {

Disposable& Disposable::operator=(Disposable&& other) noexcept {
  // Without this check, assigning a handle to itself would end its subscription.
  if (this != &other) {
    Dispose();
    onDispose_ = std::exchange(other.onDispose_, nullptr);
    source_ = std::move(other.source_);
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}

void Disposable::Dispose() {
  // Cleared before the call, so a re-entrant Dispose from inside it does nothing.
  if (const ConnectionId id = std::exchange(id_, 0)) {
    const std::weak_ptr<detail::Connectable> source = std::move(source_);
    source_.reset();
    if (const auto alive = source.lock()) alive->Disconnect(id);
  }
  if (auto onDispose = std::exchange(onDispose_, nullptr)) onDispose();
}

bool Disposable::active() const {
  if (id_ != 0) {
    const auto alive = source_.lock();
    return alive && alive->IsConnected(id_);
  }
  return static_cast<bool>(onDispose_);
}

void Disposable::AddTo(CompositeDisposable& owner) && { owner.Add(std::move(*this)); }

void CompositeDisposable::Add(Disposable handle) {
  if (disposed_) {
    handle.Dispose();
    return;
  }
  handles_.push_back(std::move(handle));
}

void CompositeDisposable::Dispose() {
  // Set before the held handles go, so one added by a disposal callback is disposed at once. Clear
  // leaves the flag alone, and there such a handle is kept.
  disposed_ = true;
  DisposeHeld();
}

void CompositeDisposable::Clear() { DisposeHeld(); }

void CompositeDisposable::DisposeHeld() {
  // Taken out first: a handle's disposal may add to or clear this composite.
  std::vector<Disposable> held = std::move(handles_);
  handles_.clear();
  for (Disposable& handle : held) handle.Dispose();
}

void SerialDisposable::Set(Disposable handle) {
  if (disposed_) {
    handle.Dispose();
    return;
  }
  // The new handle is in place before the old one ends, so a Set made from the old one's callback
  // replaces it instead of being overwritten.
  Disposable previous = std::exchange(current_, std::move(handle));
  previous.Dispose();
}

void SerialDisposable::Dispose() {
  disposed_ = true;
  Disposable previous = std::exchange(current_, Disposable());
  previous.Dispose();
}

}  // namespace lb
