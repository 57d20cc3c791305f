/*
 * Works out how canvas groups fade and lock an object, either by walking up from it or by adding
 * one group to the effect already known above it.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/math/Mathf.h"
#include "platform/scene/GameObject.h"

namespace lb {

// Alpha 0.5 below an effect of 0.5 gives 0.25, or 0.5 when parents are ignored. Unlike the walk
// below, this does not test enabled, so the caller must.
GroupEffect CombineGroup(const GroupEffect& above, const CanvasGroup& group) {
  const float alpha = Mathf::Clamp01(group.alpha);
  if (group.ignoreParentGroups) return GroupEffect{alpha, group.interactable, group.blocksRaycasts};
  return GroupEffect{above.alpha * alpha, above.interactable && group.interactable,
                     above.blocksRaycasts && group.blocksRaycasts};
}

GroupEffect EffectiveGroupOf(const GameObject& object) {
  GroupEffect effect;
  for (const Transform* t = &object.transform(); t; t = t->parent()) {
    bool lastGroup = false;
    for (const auto& c : t->gameObject().components()) {
      const auto* group = dynamic_cast<const CanvasGroup*>(c.get());
      if (!group || !group->enabled() || group->IsDestroyed()) continue;
      effect.alpha *= Mathf::Clamp01(group->alpha);
      effect.interactable = effect.interactable && group->interactable;
      effect.blocksRaycasts = effect.blocksRaycasts && group->blocksRaycasts;
      lastGroup = lastGroup || group->ignoreParentGroups;
    }
    // Checked after the component loop, so other groups on the same object still count.
    if (lastGroup) break;
  }
  return effect;
}

GroupEffect CanvasGroup::effective() const { return EffectiveGroupOf(gameObject()); }

}  // namespace lb
