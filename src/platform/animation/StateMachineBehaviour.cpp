/*
 * Maps type names to factories in a flat list that registration, Contains and Create all search
 * linearly.
 */
#include "platform/animation/StateMachineBehaviour.h"

namespace lb {

void StateMachineBehaviours::Register(std::string typeName, Factory factory) {
  for (auto& [name, existing] : factories_)
    if (name == typeName) {
      // Replacing in place keeps names unique, so the first match in Create is the latest
      // registration.
      existing = std::move(factory);
      return;
    }
  factories_.emplace_back(std::move(typeName), std::move(factory));
}

bool StateMachineBehaviours::Contains(std::string_view typeName) const {
  for (const auto& entry : factories_)
    if (entry.first == typeName) return true;
  return false;
}

std::unique_ptr<StateMachineBehaviour> StateMachineBehaviours::Create(std::string_view typeName) const {
  // An empty factory yields null although Contains reports the name.
  for (const auto& [name, factory] : factories_)
    if (name == typeName) return factory ? factory() : nullptr;
  return nullptr;
}

}  // namespace lb
