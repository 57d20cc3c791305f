/*
 * Shows and hides a view by tweening its canvas group's alpha. Show activates the object before
 * the fade starts, while Hide leaves deactivation to FinishFade, so the fade-out can be seen. Both
 * go through FadeTo, which holds the single running fade.
 */
#include "ui/LumBaseView.h"

#include "platform/scene/GameObject.h"
#include "platform/tween/TweenService.h"

namespace lb::game {

lb::CanvasGroup& LumBaseView::CanvasGroup() {
  if (!canvasGroup) {
    lb::CanvasGroup* found = GetComponent<lb::CanvasGroup>();
    canvasGroup = found ? found : &gameObject().AddComponent<lb::CanvasGroup>();
  }
  return *canvasGroup;
}

void LumBaseView::ChangeVisibilitySelf(bool visible) {
  if (CanChangeVisibilitySelf()) gameObject().SetActive(visible);
}

void LumBaseView::Show() {
  ChangeVisibilitySelf(true);
  CanvasGroup().interactable = true;
  FadeTo(1.0f);
}

void LumBaseView::Hide() {
  CanvasGroup().interactable = false;
  FadeTo(0.0f);
}

void LumBaseView::FadeTo(float alpha) {
  fade_.Kill();
  lb::Ref<lb::CanvasGroup> group = &CanvasGroup();
  lb::Ref<LumBaseView> self = this;
  const bool shown = alpha > 0;
  // The fade starts from the current alpha, so a Hide during a half-finished Show goes down from
  // there without a jump.
  fade_ = lb::Tweens(lb::WorldOf(*this))
              .To([group] { return group ? group->alpha : 0.0f; },
                  [group](float value) {
                    if (group) group->alpha = value;
                  },
                  alpha, kFadeSeconds)
              .SetUpdate(lb::TweenTime::Unscaled)
              .SetTarget(*group)
              .OnComplete([self, shown] {
                // The view may be gone by the time the fade ends, hence the check.
                if (self) self->FinishFade(shown);
              });
}

void LumBaseView::FinishFade(bool shown) {
  CanvasGroup().blocksRaycasts = shown;
  if (!shown) ChangeVisibilitySelf(false);
}

}  // namespace lb::game
