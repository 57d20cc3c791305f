#pragma once

#include <string_view>

#include "platform/scene/Component.h"

namespace lb {

class GameObject;

// What the groups above an object allow: their alpha multiplied, their flags and-ed.
struct GroupEffect {
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
};

// Fades and locks a whole part of the interface at once. Only enabled groups count.
class CanvasGroup final : public Component {
 public:
  std::string_view typeName() const override { return "CanvasGroup"; }

  float alpha = 1.0f;               // [0, 1]; values outside count as the nearest bound
  bool interactable = true;         // false: buttons below do not react
  bool blocksRaycasts = true;       // false: the pointer passes through everything below
  bool ignoreParentGroups = false;  // true: groups above this one have no say below it

  // This group combined with the groups above it.
  GroupEffect effective() const;
};

// The combined effect of every enabled group on the object and above it.
GroupEffect EffectiveGroupOf(const GameObject& object);
// One more group below `above`.
GroupEffect CombineGroup(const GroupEffect& above, const CanvasGroup& group);

}  // namespace lb
