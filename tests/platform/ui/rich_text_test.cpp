/*
 * Checks how rich text markup is cut into runs, each holding a piece of text and the style it is
 * shown in. A table of markup strings goes through ParseRichText with one base style, and the
 * resulting runs are compared in full. StripRichText is checked for the bare text, and a Text
 * component for feeding its own colour and size in as the base style. Tags that are unknown,
 * malformed or unmatched are expected to survive as ordinary text.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RichText.h"

namespace {

using lb::Rgba;
using lb::TextRun;
using lb::TextStyle;

const TextStyle kBase{Rgba::white, 14, false, false};

// The defaults repeat kBase, so a case spells out just what its tag changes.
TextStyle With(Rgba color, float size = 14, bool bold = false, bool italic = false) {
  return TextStyle{color, size, bold, italic};
}
TextStyle Bold() { return With(Rgba::white, 14, true); }

// Turns runs into readable text for the failure message, since a run has several style values that
// would be hard to compare otherwise.
std::string Describe(const std::vector<TextRun>& runs) {
  std::string out;
  for (const auto& r : runs)
    out += "[" + r.text + " rgba(" + std::to_string(r.style.color.r) + "," + std::to_string(r.style.color.g) + "," +
           std::to_string(r.style.color.b) + "," + std::to_string(r.style.color.a) + ") size " +
           std::to_string(r.style.size) + (r.style.bold ? " bold" : "") + (r.style.italic ? " italic" : "") + "] ";
  return out;
}

struct MarkupCase {
  const char* name;
  std::string markup;
  std::vector<TextRun> expected;
  // Makes the test framework print the case name in place of the raw bytes of the struct.
  friend std::ostream& operator<<(std::ostream& out, const MarkupCase& c) { return out << c.name; }
};

class RichTextParse : public ::testing::TestWithParam<MarkupCase> {};

TEST_P(RichTextParse, SplitsMarkupIntoStyledRuns) {
  const auto runs = lb::ParseRichText(GetParam().markup, kBase);
  EXPECT_EQ(runs, GetParam().expected) << Describe(runs);
}

const Rgba kRed{1, 0, 0, 1};
const Rgba kBlue{0, 0, 1, 1};

// Sizes in percent are relative to the base: 50% of 14 gives 7. An eight-digit colour carries
// alpha in its last two digits, so 80 becomes 128 / 255. A closing tag returns to the style
// outside it, which is why "c" in the nested colours is red again. A rejected tag merges with the
// text around it into one run in the base style. The lambda turns the case name into the test
// name, so names must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Ui, RichTextParse,
    ::testing::Values(
        MarkupCase{"Plain", "Level 5", {{"Level 5", kBase}}}, MarkupCase{"Empty", "", {}},
        MarkupCase{"Bold", "<b>Level</b> 5", {{"Level", Bold()}, {" 5", kBase}}},
        MarkupCase{"Italic", "<i>x</i>", {{"x", With(Rgba::white, 14, false, true)}}},
        MarkupCase{"HexColour", "<color=#ff0000>red</color>!", {{"red", With(kRed)}, {"!", kBase}}},
        MarkupCase{"HexColourWithAlpha", "<color=#0000ff80>a</color>", {{"a", With(Rgba{0, 0, 1, 128 / 255.0f})}}},
        MarkupCase{"ShortHexColour", "<color=#f00>a</color>", {{"a", With(kRed)}}},
        MarkupCase{"NamedColourAnyCase", "<COLOR=Red>a</color>", {{"a", With(kRed)}}},
        MarkupCase{"QuotedValue", "<color=\"blue\">a</color>", {{"a", With(kBlue)}}},
        MarkupCase{"Size", "<size=20>big</size>", {{"big", With(Rgba::white, 20)}}},
        MarkupCase{"SizeInPercent", "<size=50%>small</size>", {{"small", With(Rgba::white, 7)}}},
        MarkupCase{"Nested", "<b><color=blue>a</color>b</b>", {{"a", With(kBlue, 14, true)}, {"b", Bold()}}},
        MarkupCase{"NestedColoursRestore",
                   "<color=red>a<color=blue>b</color>c</color>",
                   {{"a", With(kRed)}, {"b", With(kBlue)}, {"c", With(kRed)}}},
        MarkupCase{"UnclosedTagRunsToTheEnd", "<b>open", {{"open", Bold()}}},
        MarkupCase{"UnknownTagIsText", "<u>x</u>", {{"<u>x</u>", kBase}}},
        MarkupCase{"StrayClosingTagIsText", "a</b>", {{"a</b>", kBase}}},
        MarkupCase{"BadColourIsText", "<color=#12>x</color>", {{"<color=#12>x</color>", kBase}}},
        MarkupCase{"BadSizeIsText", "<size=-3>x", {{"<size=-3>x", kBase}}},
        MarkupCase{"LessThanSign", "a < b > c", {{"a < b > c", kBase}}},
        MarkupCase{"LineBreaksStay", "<b>a\nb</b>", {{"a\nb", Bold()}}}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST(RichTextStrip, LeavesTheShownText) {
  // The u tag is not a known one, so it stays in the result as text, brackets included.
  EXPECT_EQ(lb::StripRichText("<b>Level</b> <color=#00ff00>8</color> <u>!</u>"), "Level 8 <u>!</u>");
}

class TextLabel : public lb::testing::EngineTest {};

TEST_F(TextLabel, GivesRunsInItsOwnStyleAndThePlainText) {
  auto& label = world().CreateGameObject("label").AddComponent<lb::Text>();
  label.fontSize = 30;
  label.color = kBlue;
  label.text = "Level <b>8</b>";
  EXPECT_EQ(label.plainText(), "Level 8");
  // The unbolded part takes the label's own size 30 and blue; the bold part changes nothing but
  // the weight.
  EXPECT_EQ(label.runs(), (std::vector<TextRun>{{"Level ", With(kBlue, 30)}, {"8", With(kBlue, 30, true)}}));

  label.color = kRed;  // a style change shows in the runs
  EXPECT_EQ(label.runs().front().style.color, kRed);

  label.richText = false;
  // With richText off the tags are shown literally and the whole string is one run, still in the
  // label's current colour, by now red.
  EXPECT_EQ(label.plainText(), "Level <b>8</b>");
  EXPECT_EQ(label.runs(), (std::vector<TextRun>{{"Level <b>8</b>", With(kRed, 30)}}));
}

}  // namespace
