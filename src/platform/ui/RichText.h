#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Rgba.h"

namespace lb {

struct TextStyle {
  Rgba color = Rgba::white;
  float size = 14;  // canvas units
  bool bold = false;
  bool italic = false;
};

// A stretch of text in one style; line breaks stay in the text.
struct TextRun {
  std::string text;
  TextStyle style;
};

bool operator==(const TextStyle& a, const TextStyle& b);
inline bool operator==(const TextRun& a, const TextRun& b) { return a.text == b.text && a.style == b.style; }

// Splits marked-up text into runs, starting from `base`. Tags: <b> </b>, <i> </i>,
// <color=#rrggbb>, #rrggbbaa, #rgb, #rgba or a colour name, then </color>, <size=N> or <size=N%>
// then </size>. Tag names and colour names ignore case; values may be quoted. A tag that is not
// understood, or a closing tag with nothing open, stays as literal text. Neighbouring runs of
// one style are merged; empty runs are left out.
std::vector<TextRun> ParseRichText(std::string_view markup, const TextStyle& base);
// The text without the tags that ParseRichText understands.
std::string StripRichText(std::string_view markup);

}  // namespace lb
