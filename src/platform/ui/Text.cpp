/*
 * Caches a label's runs and plain text. Both getters refresh first, and parsing is repeated only
 * when the text, base style or richText flag differs from the copies kept at the last parse.
 */
#include "platform/ui/Graphic.h"

namespace lb {

void Text::Refresh() const {
  const TextStyle style{color, fontSize, bold, false};
  if (parsed_ && parsedRich_ == richText && parsedStyle_ == style && parsedText_ == text) return;
  parsedText_ = text;
  parsedStyle_ = style;
  parsedRich_ = richText;
  parsed_ = true;
  runs_.clear();
  plain_.clear();
  if (richText) {
    runs_ = ParseRichText(text, style);
    for (const auto& run : runs_) plain_ += run.text;
  } else {
    // Empty text gives no runs, as in ParseRichText.
    if (!text.empty()) runs_.push_back(TextRun{text, style});
    plain_ = text;
  }
}

const std::vector<TextRun>& Text::runs() const {
  Refresh();
  return runs_;
}

const std::string& Text::plainText() const {
  Refresh();
  return plain_;
}

}  // namespace lb
