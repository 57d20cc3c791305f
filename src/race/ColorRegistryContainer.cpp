/*
 * Looks up the colours of two objects and compares them. The two tests differ only where a live
 * colour is absent: IsMatch then accepts the pair and IsMatchAbsolute refuses it.
 */
#include "race/ColorRegistryContainer.h"

namespace lb::game {

bool ColorRegistryContainer::IsMatch(const lb::GameObject& object, const lb::GameObject& other) {
  const ColorType* a = Live(Get(object));
  const ColorType* b = Live(Get(other));
  // ColorObj::None on a live component is compared like any other value: it matches another None
  // but not Blue.
  return !a || !b || a->Value() == b->Value();
}

bool ColorRegistryContainer::IsMatchAbsolute(const lb::GameObject& object, const lb::GameObject& other) {
  const ColorType* a = Live(Get(object));
  const ColorType* b = Live(Get(other));
  return a && b && a->Value() == b->Value();
}

void ColorRegistryContainer::Prefetch(const PooledObjectQueue& copies) {
  for (std::size_t i = 0; i < copies.size(); ++i)
    if (const lb::GameObject* copy = copies[i]) Get(*copy);
}

ColorType* ColorRegistryContainer::GetObjectValue(const lb::GameObject& /*object*/,
                                                  const lb::Ref<ColorType>& registered) {
  return registered.get();
}

}  // namespace lb::game
