/*
 * Turns a component's own switch into enable and disable handlers; receiving_ records which of the
 * two ran last, so neither repeats.
 */
#include "platform/scene/Component.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace lb {

Transform& Component::transform() const { return gameObject_->transform(); }

void Component::set_enabled(bool value) {
  if (enabled_ == value || dynamic_cast<Transform*>(this)) return;
  enabled_ = value;
  if (value) {
    if (gameObject_->activeInHierarchy() && awoken_ && !receiving_ && !IsDestroyed()) {
      DeliverEnable();
    }
  } else if (receiving_) {
    receiving_ = false;
    OnDisable();
  }
}

void Component::DeliverEnable() {
  // Set before the handler runs, so an OnEnable that disables its own component still gets its
  // OnDisable.
  receiving_ = true;
  if (!started_) gameObject_->scene().host().QueueStart(*this);
  OnEnable();
}

}  // namespace lb
