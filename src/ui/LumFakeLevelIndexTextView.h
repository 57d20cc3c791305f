#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "platform/rx/Disposable.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Graphic.h"
#include "ui/LumBaseView.h"

namespace lb::game {

// The "Level N" label: N counts the levels the player has advanced through, read afresh from
// the level progress played by each time the label shows (every time its object becomes active).
// By default it only fades and never switches its own object off.
class LumFakeLevelIndexTextView : public LumBaseView {
 public:
  std::string_view typeName() const override { return "LumFakeLevelIndexTextView"; }

  bool CanChangeVisibilitySelf() const override { return canChangeVisibilitySelf; }
  void SetCanChangeVisibilitySelf(bool value) override { canChangeVisibilitySelf = value; }

  virtual float DurationToHide() const { return durationToHide; }
  virtual void SetDurationToHide(float seconds) { durationToHide = seconds; }
  virtual const std::string& TextFormat() const { return textFormat; }
  virtual void SetTextFormat(std::string format) { textFormat = std::move(format); }
  // FakeLevelIndex of the progress played by (LumLevelInfoService::CurrentProgress); 0 without one.
  virtual std::int32_t FakeLevelIndex() const;
  virtual lb::Text* FakeLevelIndexText() const { return txtFakeLevelIndex.get(); }
  virtual void SetFakeLevelIndexText(lb::Text* label) { txtFakeLevelIndex = label; }

  void OnEnable() override;
  void OnDestroy() override;

  virtual void SetText(const std::string& text);
  virtual void UnRegisterEventHandlers();

  // Sets the text, fades in and, with DurationToHide above 0, hides that long after this show.
  void Show() override;
  // Fades out and cancels a pending auto-hide.
  void Hide() override;

  std::string textFormat = "Level {0}";  // every "{0}" becomes the shown number
  float durationToHide = 0;              // scaled seconds after a show; 0 or less keeps it shown
  lb::Ref<lb::Text> txtFakeLevelIndex;   // level data
  bool canChangeVisibilitySelf = false;

 private:
  lb::SerialDisposable hideDisposable_;
};

// `format` with every "{0}" replaced by `number`.
std::string FormatLevelNumber(std::string_view format, std::int64_t number);

}  // namespace lb::game
