/*
 * Fills a label with a level number and runs its optional timed hide. Becoming active leads
 * through OnEnable to Show, which reads the index, formats it plus one, fades the view in and may
 * start a timer that ends in Hide. One disposable holds that timer for Show, Hide and OnDestroy.
 */
#include "ui/LumFakeLevelIndexTextView.h"

#include "level/LumLevelInfoService.h"
#include "platform/rx/FrameObservables.h"

namespace lb::game {

std::string FormatLevelNumber(std::string_view format, std::int64_t number) {
  static constexpr std::string_view kPlaceholder = "{0}";
  const std::string digits = std::to_string(number);
  std::string text;
  text.reserve(format.size() + digits.size());
  for (std::size_t at = 0;;) {
    const std::size_t found = format.find(kPlaceholder, at);
    if (found == std::string_view::npos) {
      text.append(format.substr(at));
      return text;
    }
    text.append(format.substr(at, found - at)).append(digits);
    // The search goes on in the format, not in the output, so "{0}-{0}" with 7 gives "7-7".
    at = found + kPlaceholder.size();
  }
}

std::int32_t LumFakeLevelIndexTextView::FakeLevelIndex() const {
  auto progress = LumLevelInfoService::CurrentProgress(lb::WorldOf(*this));
  return progress ? progress->FakeLevelIndex : 0;
}

void LumFakeLevelIndexTextView::OnEnable() { Show(); }

void LumFakeLevelIndexTextView::OnDestroy() { UnRegisterEventHandlers(); }

void LumFakeLevelIndexTextView::SetText(const std::string& text) {
  if (lb::Text* label = FakeLevelIndexText()) label->text = text;
}

void LumFakeLevelIndexTextView::UnRegisterEventHandlers() { hideDisposable_.Dispose(); }

void LumFakeLevelIndexTextView::Show() {
  // Widened before adding one, so the largest 32-bit index does not overflow.
  SetText(FormatLevelNumber(TextFormat(), static_cast<std::int64_t>(FakeLevelIndex()) + 1));
  LumBaseView::Show();
  // Set drops the timer of an earlier show, so showing again restarts the wait.
  if (DurationToHide() > 0)
    hideDisposable_.Set(lb::Timer(lb::WorldOf(*this), DurationToHide()).Subscribe([this](const lb::Unit&) {
      if (!IsDestroyed()) Hide();
    }));
}

void LumFakeLevelIndexTextView::Hide() {
  LumBaseView::Hide();
  hideDisposable_.Clear();
}

}  // namespace lb::game
