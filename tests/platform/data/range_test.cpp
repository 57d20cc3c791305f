/*
 * Checks that the ranges declared for Gauge fields are enforced while a scene loads. Values come
 * in by several routes: directly in a scene, through overrides of a template, from a template file
 * and through a component that extends Gauge. Refused values must give a message with the field,
 * the value and the bounds. The last test turns to registration, where a range with its bounds
 * reversed is rejected.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "content_fixture.h"
#include "platform/log/Log.h"

namespace lb::testing {
namespace {

// The Gauge sits on a child object so that messages must show a full path, "Stage1/Meter". As
// value is pasted in raw, it must be valid JSON.
std::string SceneWithGauge(const std::string& field, const std::string& value) {
  return R"({"objects": [{"name": "Stage1", "children": [{"name": "Meter", "components": [{"type": "Gauge", ")" +
         field + R"(": )" + value + "}]}]}]}";
}

struct RangedValue {
  const char* field;
  const char* value;
  const char* problem;  // after `Level0.json: object "Stage1/Meter": Gauge.`; empty when accepted
};
void PrintTo(const RangedValue& row, std::ostream* os) { *os << row.field << " = " << row.value; }

class FieldRanges : public ContentTest, public ::testing::WithParamInterface<RangedValue> {};

// A value outside its field's range is a problem of the file, like a value of the wrong type.
TEST_P(FieldRanges, RefuseValuesOutsideAndKeepTheBoundsThemselves) {
  const RangedValue& row = GetParam();
  auto loaded = LoadText(SceneWithGauge(row.field, row.value));
  if (std::string(row.problem).empty()) {
    EXPECT_TRUE(loaded) << loaded.error();
    return;
  }
  ASSERT_FALSE(loaded);
  const std::string expected = std::string("Level0.json: object \"Stage1/Meter\": Gauge.") + row.problem;
  // Equality means one problem and nothing else, so a value refused for its type must not be
  // reported for its range as well.
  EXPECT_EQ(loaded.error(), expected);
  EXPECT_EQ(world().activeScene().rootCount(), 0u);
}

// Rows with 1, 100, 0 and 10 show that both bounds belong to the range. 2147483647 still fits an
// int and so gets the range message, unlike 3000000000. In {"z": -1} the other axes keep their
// default of 1, which leaves only extent[2] to report.
INSTANTIATE_TEST_SUITE_P(
    Values, FieldRanges,
    ::testing::Values(
        RangedValue{"count", "1", ""}, RangedValue{"count", "100", ""}, RangedValue{"count", "100.0", ""},
        RangedValue{"count", "0", "count: 0 is outside [1, 100]"},
        RangedValue{"count", "2147483647", "count: 2147483647 is outside [1, 100]"},
        RangedValue{"count", "-5", "count: -5 is outside [1, 100]"},
        // Not an int at all: the type's own limit speaks first.
        RangedValue{"count", "3000000000", "count: integer out of range: 3000000000"}, RangedValue{"size", "0", ""},
        RangedValue{"size", "10", ""}, RangedValue{"size", "-0.5", "size: -0.5 is outside [0, 10]"},
        RangedValue{"size", "10.25", "size: 10.25 is outside [0, 10]"},
        RangedValue{"size", "1e300", "size: 1e+300 is outside [0, 10]"}, RangedValue{"extent", "[0, 50, 0]", ""},
        RangedValue{"extent", "[1, 51, 1]", "extent[1]: 51 is outside [0, 50]"},
        RangedValue{"extent", R"({"z": -1})", "extent[2]: -1 is outside [0, 50]"},
        RangedValue{"levels", "[0, 9, 3]", ""}, RangedValue{"levels", "[0, 10]", "levels[1]: 10 is outside [0, 9]"}));

TEST_F(ContentTest, EveryComponentOutsideItsRangeIsReported) {
  auto loaded = LoadText(SceneWithGauge("extent", "[-1, 20, 1000]"));
  ASSERT_FALSE(loaded);
  // The middle value, 20, is fine and gets no line; checking goes on after the first bad axis, and
  // the problems follow in index order.
  EXPECT_EQ(loaded.error(),
            "Level0.json: object \"Stage1/Meter\": Gauge.extent[0]: -1 is outside [0, 50]\n"
            "Level0.json: object \"Stage1/Meter\": Gauge.extent[2]: 1000 is outside [0, 50]");
}

TEST_F(ContentTest, RangesHoldForOverridesOfTemplatesToo) {
  auto loaded =
      LoadText(R"({"objects": [{"template": "Prefabs/Gauged", "overrides": {"Dial": {"Gauge": {"count": 500}}}}]})");
  ASSERT_FALSE(loaded);
  // The bad value stands in the scene's overrides, so the message names Level0.json and not the
  // template's file.
  EXPECT_EQ(loaded.error(), "Level0.json: object \"Gauged/Dial\": Gauge.count: 500 is outside [1, 100]");
}

TEST_F(ContentTest, RangesHoldForTemplateFilesAndArePassedOnByExtends) {
  struct Wider : Gauge {};
  // Wider registers no field of its own, so size and its bounds can come only from Gauge, yet the
  // message must say Wider.
  ComponentRegistry::Current().Register<Wider>("Wider").Extends<Gauge>();
  auto loaded = LoadText(R"({"objects": [{"name": "A", "components": [{"type": "Wider", "size": 11}]}]})");
  ASSERT_FALSE(loaded);
  EXPECT_EQ(loaded.error(), "Level0.json: object \"A\": Wider.size: 11 is outside [0, 10]");

  auto broken = LoadText(R"({"objects": [{"template": "Prefabs/GaugedTooFar"}]})");
  ASSERT_FALSE(broken);
  // Here the fault lies in the template's own file, so that file is named; the search leaves open
  // what the scene adds around it.
  EXPECT_NE(
      broken.error().find("GaugedTooFar.json: object \"GaugedTooFar/Dial\": Gauge.levels[0]: -1 is outside [0, 9]"),
      std::string::npos)
      << broken.error();
}

TEST_F(ContentTest, AnEmptyRangeIsRefusedAtRegistration) {
  struct Odd : Component {
    int n = 0;
  };
  // The capture has to exist before the registration below, which logs the error at once.
  LogCapture log;
  ComponentRegistry::Current().Register<Odd>("Odd").Field("n", &Odd::n, {5, 1});
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Odd: field \"n\" has an empty range [5, 1]"));
  // Only the field is dropped: Find must still return the component, as its result is dereferenced
  // here.
  EXPECT_EQ(ComponentRegistry::Current().Find("Odd")->FindField("n"), nullptr);
}

}  // namespace
}  // namespace lb::testing
