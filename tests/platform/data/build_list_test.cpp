/*
 * Checks the layer rules of ParseBuildList through the problems it returns. Each case pairs a
 * build list with the exact lines expected, and the long lists make sure that the report stays at
 * one line whatever their length.
 */
#include <string>

#include <gtest/gtest.h>

#include "platform/data/BuildList.h"

namespace lb {
namespace {

// Layers(2, true) yields the layers "L0" and "L1"; with distinct false, both would be "a".
std::string Layers(int count, bool distinct) {
  std::string text = R"({"scenes": ["scenes/Boot.json"], "layers": [)";
  for (int i = 0; i < count; ++i)
    text += (i ? ",\"" : "\"") + (distinct ? "L" + std::to_string(i) : std::string("a")) + "\"";
  return text + "]}";
}

TEST(BuildListLayers, ReportEachProblemOnceHoweverLongTheList) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"a full mask", Layers(32, true), {}},
      {"one layer past the mask", Layers(33, true), {"build.json: layers: at most 32 layers fit a mask, got 33"}},
      // Both once took quadratic time or one line per pair of names.
      {"thousands of names", Layers(20000, true), {"build.json: layers: at most 32 layers fit a mask, got 20000"}},
      {"thousands of one name", Layers(20000, false), {"build.json: layers: at most 32 layers fit a mask, got 20000"}},
      {"a name three times",
       R"({"scenes": [], "layers": ["Default", "Ground", "Ground", "", "", "Ground"]})",
       {"build.json: layers: \"Ground\" appears more than once"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto list = ParseBuildList(c.text, "build.json");
    if (c.expected.empty()) {
      EXPECT_TRUE(list.ok()) << list.error();
    } else {
      ASSERT_FALSE(list.ok());
      // Comparing all lines makes an extra one fail. So 20000 copies of one name may report the
      // count but no repeats, and in the last case the doubled empty name must stay unmentioned
      // beside "Ground".
      EXPECT_EQ(list.problems().lines(), c.expected);
    }
  }
}

}  // namespace
}  // namespace lb
