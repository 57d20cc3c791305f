/*
 * Registers the interface components by name, so that level data can name them and fill their
 * listed fields. Each entry ties a quoted name to a type and each Field ties a quoted key to a
 * member. Extends names the base view, whose fields the entry does not repeat; each base used here
 * is registered above the types that extend it.
 */
#include "ui/UiComponents.h"

#include "platform/data/ComponentRegistry.h"
#include "ui/CameraShake.h"
#include "ui/CarriedBallsCounter.h"
#include "ui/FirstArrivalBanner.h"
#include "ui/ImpactEffects.h"
#include "ui/KelEffectsPlayer.h"
#include "ui/KelSetActiveByCanvasGroupAlpha.h"
#include "ui/KelTargetPositionFollower.h"
#include "ui/LumBaseView.h"
#include "ui/LumEndLevelViews.h"
#include "ui/LumFakeLevelIndexTextView.h"
#include "ui/LumLevelView.h"
#include "ui/LumLevelsView.h"
#include "ui/LumSmoothCameraFollow.h"
#include "ui/LumStartLevelViews.h"
#include "ui/RaceResultView.h"

namespace lb::game {

// Members are given by pointer, so renaming one breaks the build here, but a changed quoted name
// or key does not: the level data has to be changed along with it.
void RegisterUiComponents(lb::ComponentRegistry& registry) {
  registry.Register<LumBaseView>("LumBaseView").Field("canvasGroup", &LumBaseView::canvasGroup);
  registry.Register<LumGameView>("LumGameView").Extends<LumBaseView>();
  registry.Register<LumInGameView>("LumInGameView").Extends<LumBaseView>();
  // Has no Extends, unlike the views around it, so it does not take part in the canvasGroup field
  // of LumBaseView.
  registry.Register<LumMainMenuView>("LumMainMenuView");

  registry.Register<LumStartLevelViewBase>("LumStartLevelViewBase")
      .Extends<LumBaseView>()
      .Field("isAutoSkipEnabled", &LumStartLevelViewBase::isAutoSkipEnabled);
  // Its once-per-enable flag is not listed, since OnEnable resets it anyway.
  registry.Register<LumStartLevelView>("LumStartLevelView").Extends<LumStartLevelViewBase>();
  // RegisterEventHandlers reads button during Start, so it has to be filled by then for a click to
  // start the level.
  registry.Register<LumStartLevelButtonView>("LumStartLevelButtonView")
      .Extends<LumStartLevelViewBase>()
      .Field("button", &LumStartLevelButtonView::button);

  registry.Register<LumEndLevelViewBase>("LumEndLevelViewBase")
      .Extends<LumBaseView>()
      .Field("defaultShowViewDelaySeconds", &LumEndLevelViewBase::defaultShowViewDelaySeconds)
      .Field("nextButton", &LumEndLevelViewBase::nextButton)
      .Field("restartButton", &LumEndLevelViewBase::restartButton);
  // The success and fail views differ in their handlers, not in their data, so neither adds a key.
  registry.Register<LumSuccessLevelView>("LumSuccessLevelView").Extends<LumEndLevelViewBase>();
  registry.Register<LumFailLevelView>("LumFailLevelView").Extends<LumEndLevelViewBase>();

  registry.Register<KelEffectsPlayer>("KelEffectsPlayer").Field("effects", &KelEffectsPlayer::effects);
  registry.Register<KelSetActiveByCanvasGroupAlpha>("KelSetActiveByCanvasGroupAlpha")
      .Field("canvasGroup", &KelSetActiveByCanvasGroupAlpha::canvasGroup);

  // durationToHide is given no range, as 0 or less has a meaning of its own: the label stays.
  registry.Register<LumFakeLevelIndexTextView>("LumFakeLevelIndexTextView")
      .Extends<LumBaseView>()
      .Field("textFormat", &LumFakeLevelIndexTextView::textFormat)
      .Field("durationToHide", &LumFakeLevelIndexTextView::durationToHide)
      .Field("txtFakeLevelIndex", &LumFakeLevelIndexTextView::txtFakeLevelIndex)
      .Field("canChangeVisibilitySelf", &LumFakeLevelIndexTextView::canChangeVisibilitySelf);
  // value counts from 0 and the label shows one more, so 0 to 9999 stands for labels 1 to 10000.
  // Writing the field does not touch the label; SetValue does, and LumLevelsView calls it for each
  // panel it keeps.
  registry.Register<LumLevelView>("LumLevelView")
      .Field("txtValue", &LumLevelView::txtValue)
      .Field("btn", &LumLevelView::btn)
      .Field("value", &LumLevelView::value, {0, 9999});
  // The level count, the unlocked limit and the open handler are not data: they come from the
  // caller of Initialize.
  registry.Register<LumLevelsView>("LumLevelsView")
      .Field("levelViewTemplate", &LumLevelsView::levelViewTemplate)
      .Field("scrollList", &LumLevelsView::scrollList)
      .Field("btnOpenLevel", &LumLevelsView::btnOpenLevel);

  registry.Register<CarriedBallsCounter>("CarriedBallsCounter")
      .Field("playerLabel", &CarriedBallsCounter::playerLabel)
      .Field("botLabelTemplate", &CarriedBallsCounter::botLabelTemplate)
      .Field("labelHeight", &CarriedBallsCounter::labelHeight);
  registry.Register<FirstArrivalBanner>("FirstArrivalBanner")
      .Extends<LumBaseView>()
      .Field("label", &FirstArrivalBanner::label)
      .Field("showSeconds", &FirstArrivalBanner::showSeconds, {0, 60});
  // The handlers look at each text when its event arrives, so a key left out drops just that line.
  registry.Register<RaceResultView>("RaceResultView")
      .Field("successDetail", &RaceResultView::successDetail)
      .Field("failTitle", &RaceResultView::failTitle)
      .Field("failDetail", &RaceResultView::failDetail);
  registry.Register<CameraShake>("CameraShake")
      .Field("maxOffset", &CameraShake::maxOffset, {0, 10})
      .Field("decay", &CameraShake::decay, {0, 100})
      .Field("frequency", &CameraShake::frequency, {0, 1000});
  registry.Register<ImpactEffects>("ImpactEffects")
      .Field("hitEffects", &ImpactEffects::hitEffects)
      .Field("breakEffects", &ImpactEffects::breakEffects)
      .Field("hitShake", &ImpactEffects::hitShake, {0, 1})
      .Field("breakShake", &ImpactEffects::breakShake, {0, 1})
      .Field("castleShake", &ImpactEffects::castleShake, {0, 1});

  // velocity is public but not listed, because it is the easing's running state. smoothTime needs
  // no range here, since SmoothFollowStep raises anything lower to 0.0001.
  registry.Register<LumSmoothCameraFollow>("LumSmoothCameraFollow")
      .Field("smoothFollow", &LumSmoothCameraFollow::smoothFollow)
      .Field("smoothTime", &LumSmoothCameraFollow::smoothTime)
      .Field("followOffset", &LumSmoothCameraFollow::followOffset)
      .Field("target", &LumSmoothCameraFollow::target);
  registry.Register<KelTargetPositionFollower>("KelTargetPositionFollower")
      .Field("offset", &KelTargetPositionFollower::offset)
      .Field("target", &KelTargetPositionFollower::target);
}

}  // namespace lb::game
