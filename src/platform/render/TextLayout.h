#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "platform/math/Rgba.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RichText.h"

namespace lb {

// A box in window pixels with the origin at the top-left and y pointing down, as the
// interface is drawn.
struct PixelBox {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;
};

// How wide text is in some font; the painter answers from its font atlas.
class TextMetrics {
 public:
  virtual float Width(std::string_view text, float size, bool bold) const = 0;

 protected:
  TextMetrics() = default;
  ~TextMetrics() = default;
};

// A stretch of text placed in the window: its top-left corner and style.
struct PlacedText {
  std::string_view text;  // points into the runs that were laid out
  float x = 0;
  float y = 0;
  float size = 0;  // pixels
  Rgba color;
  bool bold = false;
};

// Places styled runs in a box: words wrap at the box's width (a box without width never wraps),
// line breaks in the text are kept, lines sit on a shared baseline and the block is aligned by
// the anchor. Text may overflow the box; the caller clips.
class TextLayout {
 public:
  static constexpr float kAscent = 0.8f;  // share of a line above the baseline

  void Lay(std::span<const TextRun> runs, float scale, float minSize, const PixelBox& box, TextAnchor anchor,
           const TextMetrics& metrics);
  std::span<const PlacedText> pieces() const { return pieces_; }

 private:
  struct Line {
    std::size_t first = 0;  // index into pieces_
    float width = 0;
    float height = 0;
  };
  void BreakLine(float emptyHeight);
  void Add(std::string_view text, float width, float size, const TextStyle& style);

  std::vector<PlacedText> pieces_;
  std::vector<float> widths_;  // of each piece
  std::vector<Line> lines_;
};

}  // namespace lb
