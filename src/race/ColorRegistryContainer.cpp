#include "race/ColorRegistryContainer.h"

bool ColorRegistryContainer::IsMatch(const lb::GameObject& object, const lb::GameObject& other) {
  const ColorType* a = Live(Get(object));
  const ColorType* b = Live(Get(other));
  return !a || !b || a->Value() == b->Value();
}

bool ColorRegistryContainer::IsMatchAbsolute(const lb::GameObject& object, const lb::GameObject& other) {
  const ColorType* a = Live(Get(object));
  const ColorType* b = Live(Get(other));
  return a && b && a->Value() == b->Value();
}

ColorType* ColorRegistryContainer::GetObjectValue(const lb::GameObject& /*object*/,
                                                  const lb::Ref<ColorType>& registered) {
  return registered.get();
}
