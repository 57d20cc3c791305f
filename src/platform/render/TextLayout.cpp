/*
 * Breaks styled runs into lines and gives each piece of text its place in the box. Lay first walks
 * the runs token by token, with Add growing the last line and BreakLine closing it, while x counts
 * from the line's own start. Once all widths and heights are known, a second pass shifts the
 * pieces to the anchor. The pieces point into the caller's text, which has to outlive them.
 */
#include "platform/render/TextLayout.h"

#include <algorithm>

namespace lb {

namespace {

float HorizontalShare(TextAnchor anchor) {
  switch (anchor) {
    case TextAnchor::UpperLeft:
    case TextAnchor::MiddleLeft:
    case TextAnchor::LowerLeft: return 0.0f;
    case TextAnchor::UpperCenter:
    case TextAnchor::MiddleCenter:
    case TextAnchor::LowerCenter: return 0.5f;
    default: return 1.0f;
  }
}

float VerticalShare(TextAnchor anchor) {
  switch (anchor) {
    case TextAnchor::UpperLeft:
    case TextAnchor::UpperCenter:
    case TextAnchor::UpperRight: return 0.0f;
    case TextAnchor::MiddleLeft:
    case TextAnchor::MiddleCenter:
    case TextAnchor::MiddleRight: return 0.5f;
    default: return 1.0f;
  }
}

}  // namespace

void TextLayout::BreakLine(float emptyHeight) {
  Line& line = lines_.back();
  // Spaces at the end of a line take no room when aligning.
  while (pieces_.size() > line.first && pieces_.back().text.find_first_not_of(' ') == std::string_view::npos) {
    line.width -= widths_.back();
    pieces_.pop_back();
    widths_.pop_back();
  }
  // A line that got no text still has no height, so a blank line becomes as tall as the run that
  // broke it.
  if (line.height <= 0) line.height = emptyHeight;
  lines_.push_back({pieces_.size(), 0, 0});
}

void TextLayout::Add(std::string_view text, float width, float size, const TextStyle& style) {
  Line& line = lines_.back();
  pieces_.push_back({text, line.width, 0, size, style.color, style.bold});
  widths_.push_back(width);
  line.width += width;
  line.height = std::max(line.height, size);
}

void TextLayout::Lay(std::span<const TextRun> runs, float scale, float minSize, const PixelBox& box, TextAnchor anchor,
                     const TextMetrics& metrics) {
  pieces_.clear();
  widths_.clear();
  lines_.clear();
  lines_.push_back({});
  const bool wraps = box.width > 0;
  float lastSize = minSize;
  for (const TextRun& run : runs) {
    const float size = std::max(run.style.size * scale, minSize);
    lastSize = size;
    const std::string_view text = run.text;
    std::size_t i = 0;
    while (i < text.size()) {
      if (text[i] == '\n') {
        BreakLine(size);
        ++i;
        continue;
      }
      // A token is a stretch of only spaces or only other characters, so "big  red" gives three: a
      // word, two spaces, a word.
      const bool spaces = text[i] == ' ';
      std::size_t end = i;
      while (end < text.size() && text[end] != '\n' && (text[end] == ' ') == spaces) ++end;
      const std::string_view token = text.substr(i, end - i);
      i = end;
      const float width = metrics.Width(token, size, run.style.bold);
      const bool lineEmpty = pieces_.size() == lines_.back().first;
      if (spaces) {
        // A wrapped line does not start with the spaces that broke it.
        if (!(lineEmpty && lines_.size() > 1 && lines_.back().height < 0)) Add(token, width, size, run.style);
        continue;
      }
      // In a box 100 wide, a word of 30 after 80 of text moves down. A word wider than the box is
      // not split: alone on its line, it overflows.
      if (wraps && !lineEmpty && lines_.back().width + width > box.width) {
        BreakLine(size);
        lines_.back().height = -1;  // marks the line as wrapped until something lands on it
      }
      if (lines_.back().height < 0) lines_.back().height = 0;
      Add(token, width, size, run.style);
    }
  }
  BreakLine(lastSize);
  lines_.pop_back();  // BreakLine always opens the next one

  float total = 0;
  for (const Line& line : lines_) total += line.height;
  // A box 100 high with 40 of text leaves 60, so the top moves by 0, 30 or 60. Text taller than
  // the box makes the remainder negative and sticks out by the same shares.
  float top = box.y + (box.height - total) * VerticalShare(anchor);
  const float across = HorizontalShare(anchor);
  for (std::size_t l = 0; l < lines_.size(); ++l) {
    const Line& line = lines_[l];
    const std::size_t end = l + 1 < lines_.size() ? lines_[l + 1].first : pieces_.size();
    const float left = box.x + (box.width - line.width) * across;
    for (std::size_t p = line.first; p < end; ++p) {
      pieces_[p].x += left;
      // Size 10 next to size 20 starts 8 lower, which puts both baselines 16 below the line's top.
      pieces_[p].y = top + kAscent * (line.height - pieces_[p].size);
    }
    top += line.height;
  }
}

}  // namespace lb
