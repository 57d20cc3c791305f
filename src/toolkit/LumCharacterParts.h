#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"

namespace lb::game {

// The part of a toolkit character kept in `slot`, else the first one on the same object or
// among its children, kept from then on. Parts are components, so the slot notices when one goes.
template <class Part>
Part* FindCharacterPart(const lb::Component& self, lb::Ref<lb::Component>& slot) {
  if (auto* kept = dynamic_cast<Part*>(slot.get())) return kept;
  Part* part = self.GetComponent<Part>();
  if (!part) part = self.GetComponentInChildren<Part>();
  slot = dynamic_cast<lb::Component*>(part);
  return part;
}

// Keeps a part given from outside; one that is not a component cannot be kept.
template <class Part>
void SetCharacterPart(lb::Ref<lb::Component>& slot, Part* part) {
  slot = dynamic_cast<lb::Component*>(part);
}

}  // namespace lb::game
