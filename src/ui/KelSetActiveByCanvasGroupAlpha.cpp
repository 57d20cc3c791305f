/*
 * Ties an object's active state to the alpha of its canvas group. Start sets up the watch and
 * OnDestroy ends it.
 */
#include "ui/KelSetActiveByCanvasGroupAlpha.h"

#include "platform/rx/FrameObservables.h"
#include "platform/scene/GameObject.h"

namespace lb::game {

lb::CanvasGroup& KelSetActiveByCanvasGroupAlpha::CanvasGroup() {
  if (!canvasGroup) {
    lb::CanvasGroup* found = GetComponent<lb::CanvasGroup>();
    canvasGroup = found ? found : &gameObject().AddComponent<lb::CanvasGroup>();
  }
  return *canvasGroup;
}

void KelSetActiveByCanvasGroupAlpha::Start() {
  lb::CanvasGroup& group = CanvasGroup();
  lb::Ref<lb::CanvasGroup> watched = &group;
  // The watch has to outlast the object's inactive spells, since only a rising alpha seen here
  // switches the object on again.
  lb::EveryValueChanged(group, [watched] {
    return watched->alpha;
  }).Subscribe([this](const float& alpha) {
      gameObject().SetActive(alpha > 0);
    }).AddTo(Disposables());
}

void KelSetActiveByCanvasGroupAlpha::OnDestroy() { Disposables().Dispose(); }

}  // namespace lb::game
