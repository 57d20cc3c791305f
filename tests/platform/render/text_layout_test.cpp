/*
 * Checks where the text layout puts each word, using a made-up font whose widths can be worked out
 * by hand. A table of cases gives styled runs, a box and an anchor; one parameterised test lays
 * them out, drops the pieces that are only spaces and compares the rest in order with the expected
 * text and position. A separate test covers the minimum text size.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/render/TextLayout.h"

namespace {

using lb::PixelBox;
using lb::TextAnchor;
using lb::TextLayout;
using lb::TextRun;
using lb::TextStyle;

// Every character is half as wide as the text is tall.
struct HalfSquareMetrics final : lb::TextMetrics {
  // The flag is ignored, so only length and size count: three characters at size 20 are 3 * 20 *
  // 0.5 = 30 wide.
  float Width(std::string_view text, float size, bool) const override {
    return static_cast<float>(text.size()) * size * 0.5f;
  }
};

struct Placed {
  std::string text;
  float x;
  float y;
};

struct LayoutCase {
  const char* name;
  std::vector<TextRun> runs;
  // Given as x, y, width and height, with y running down.
  PixelBox box;
  TextAnchor anchor;
  std::vector<Placed> expected;
  friend std::ostream& operator<<(std::ostream& out, const LayoutCase& c) { return out << c.name; }
};

TextStyle Size(float size) {
  TextStyle style;
  style.size = size;
  return style;
}

class TextLayoutCases : public ::testing::TestWithParam<LayoutCase> {};

// In the wrapping case "aaa bbb" takes 70 of the 75 pixels and " ccc" would make it 110, so "ccc"
// moves to y = 20. In the centred case two lines are 40 tall, so the block starts at (100 - 40) /
// 2 = 30, and "ab", 20 wide, at x = 40.
TEST_P(TextLayoutCases, PlacesEveryWordWhereItBelongs) {
  TextLayout layout;
  // A box without a size acts as a point: "aaa bbb" is 70 wide, so centring it on x = 100 starts
  // it at 65, and a 20 pixel line centred on y = 100 starts at 90.
  layout.Lay(GetParam().runs, 1.0f, 12.0f, GetParam().box, GetParam().anchor, HalfSquareMetrics{});
  std::vector<Placed> actual;
  // Pieces of spaces alone are skipped, so the cases do not depend on how the layout splits the
  // gaps between words.
  for (const lb::PlacedText& piece : layout.pieces())
    if (piece.text.find_first_not_of(' ') != std::string_view::npos)
      actual.push_back({std::string(piece.text), piece.x, piece.y});
  // This has to stop the test on a mismatch, because the loop below indexes the expected list by
  // the actual count.
  ASSERT_EQ(actual.size(), GetParam().expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) {
    EXPECT_EQ(actual[i].text, GetParam().expected[i].text) << i;
    EXPECT_FLOAT_EQ(actual[i].x, GetParam().expected[i].x) << actual[i].text;
    // With mixed sizes y is the top of the piece, not of the line: "cd" at size 20 sits 16 lower
    // than "ab" at size 40, which fits a baseline at 0.8 of the size (32 - 16).
    EXPECT_FLOAT_EQ(actual[i].y, GetParam().expected[i].y) << actual[i].text;
  }
}

// Size 20: a character is 10 pixels wide and a line 20 pixels tall.
INSTANTIATE_TEST_SUITE_P(Text, TextLayoutCases,
                         ::testing::Values(LayoutCase{"WrapsAtTheBoxWidth",
                                                      {{"aaa bbb ccc", Size(20)}},
                                                      {0, 0, 75, 100},
                                                      TextAnchor::UpperLeft,
                                                      {{"aaa", 0, 0}, {"bbb", 40, 0}, {"ccc", 0, 20}}},
                                           LayoutCase{"KeepsLineBreaks",
                                                      {{"ab\ncd", Size(20)}},
                                                      {0, 0, 500, 100},
                                                      TextAnchor::UpperLeft,
                                                      {{"ab", 0, 0}, {"cd", 0, 20}}},
                                           LayoutCase{"CentresEachLineAndTheBlock",
                                                      {{"abcd\nab", Size(20)}},
                                                      {0, 0, 100, 100},
                                                      TextAnchor::MiddleCenter,
                                                      {{"abcd", 30, 30}, {"ab", 40, 50}}},
                                           LayoutCase{"AlignsRightWithoutTrailingSpaces",
                                                      {{"ab   ", Size(20)}},
                                                      {0, 0, 100, 20},
                                                      TextAnchor::LowerRight,
                                                      {{"ab", 80, 0}}},
                                           LayoutCase{"LongWordOverflowsOnALineOfItsOwn",
                                                      {{"a abcdefgh b", Size(20)}},
                                                      {10, 5, 50, 100},
                                                      TextAnchor::UpperLeft,
                                                      {{"a", 10, 5}, {"abcdefgh", 10, 25}, {"b", 10, 45}}},
                                           LayoutCase{"BoxWithoutWidthNeverWraps",
                                                      {{"aaa bbb", Size(20)}},
                                                      {100, 100, 0, 0},
                                                      TextAnchor::MiddleCenter,
                                                      {{"aaa", 65, 90}, {"bbb", 105, 90}}},
                                           LayoutCase{"RunsOfTwoSizesShareABaseline",
                                                      {{"ab", Size(40)}, {"cd", Size(20)}},
                                                      {0, 0, 500, 100},
                                                      TextAnchor::UpperLeft,
                                                      {{"ab", 0, 0}, {"cd", 40, 16}}}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST(TextLayout, SmallTextTakesTheMinimumSize) {
  TextLayout layout;
  const std::vector<TextRun> runs{{"ab", Size(4)}};
  // Size 4 is below the 12 passed here, so the piece comes out at 12.
  layout.Lay(runs, 1.0f, 12.0f, {0, 0, 100, 100}, TextAnchor::UpperLeft, HalfSquareMetrics{});
  ASSERT_EQ(layout.pieces().size(), 1u);
  EXPECT_FLOAT_EQ(layout.pieces()[0].size, 12.0f);
}

}  // namespace
