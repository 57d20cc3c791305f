/*
 * Checks how single JSON values reach component fields and come back out. SceneWithField wraps one
 * value in a small scene, which the fixture loads into the active scene. The round-trip rows then
 * write that scene out and compare the field, while the bad-value rows expect a message naming the
 * file, object and field, and an empty scene. Separate tests cover defaults, the binding of
 * references and the file named for a missing template.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "content_fixture.h"
#include "platform/data/HierarchyWriter.h"

namespace lb::testing {
namespace {

// One object with a Probe whose field is set; "Other" follows it, so references to it point forward.
std::string SceneWithField(const std::string& field, const std::string& value) {
  // Both arguments are pasted in unescaped. The field name gets its quotes here, but value must
  // already be JSON text, so a string brings its own quotes.
  return R"({"objects": [
    {"name": "Root", "components": [{"type": "Probe", ")" +
         field + R"(": )" + value + R"(}], "children": [{"name": "Child"}]},
    {"name": "Other", "components": [{"type": "Marker"}]}]})";
}

::testing::AssertionResult JsonNear(const Json& actual, const Json& expected) {
  // Numbers are compared with a tolerance because float fields and rotations given as angles need
  // not come back bit for bit.
  if (actual.is_number() && expected.is_number()) {
    // Numbers too far apart do not return here; they leave the chain and reach the failure at the
    // end.
    if (std::fabs(actual.get<double>() - expected.get<double>()) < 1e-4) return ::testing::AssertionSuccess();
  } else if (actual.is_array() && expected.is_array() && actual.size() == expected.size()) {
    // The sizes already match, so one index serves both arrays. A mismatch inside prints the whole
    // arrays, not just the differing element.
    for (std::size_t i = 0; i < actual.size(); ++i)
      if (!JsonNear(actual[i], expected[i]))
        return ::testing::AssertionFailure() << actual.dump() << " != " << expected.dump();
    return ::testing::AssertionSuccess();
  } else if (actual == expected) {
    // Strings, booleans, null and objects must match exactly; the tolerance does not reach numbers
    // held inside an object.
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << actual.dump() << " != " << expected.dump();
}

// Both values are JSON text. They differ where the writer uses one fixed form for several accepted
// spellings, such as "4.0" coming back as 4.
struct RoundTrip {
  const char* field;
  const char* written;
  const char* readBack;  // as the writer gives it back
};
// GoogleTest finds this by argument lookup and uses it to print the parameter, in place of a dump
// of the struct's bytes.
void PrintTo(const RoundTrip& row, std::ostream* os) { *os << row.field << " = " << row.written; }

// ContentTest already brings the test base class, so only the parameter interface is added here.
class FieldRoundTrip : public ContentTest, public ::testing::WithParamInterface<RoundTrip> {};

TEST_P(FieldRoundTrip, ReadsAndWritesBackEveryFieldKind) {
  const RoundTrip& row = GetParam();
  auto loaded = LoadText(SceneWithField(row.field, row.written));
  ASSERT_TRUE(loaded) << loaded.error();

  // The layer list lets the writer turn mask bits into names: 32 is bit 5, which comes back as
  // ["Ground"].
  const Json scene =
      WriteScene(world().activeScene(), ComponentRegistry::Current(), &Resources::Current().buildList().layers);
  // Root is the first object of SceneWithField and Probe its first component. The reference points
  // into scene, which must outlive it.
  const Json& probe = scene["objects"][0]["components"][0];
  ASSERT_EQ(probe["type"], "Probe");
  EXPECT_TRUE(JsonNear(probe[row.field], Json::parse(row.readBack))) << row.field << " = " << row.written;
}

// Several rows show how partial or alternative input is completed. {"z": 5} gives [1, 1, 5]
// because v3 keeps its default of 1 on the other axes, while {"y": 3} gives [0, 3] for v2. A
// three-part tint gets alpha 1, and in "#00ff0000" the last pair is the alpha, hence [0, 1, 0, 0].
// A colour given as 3 is written as its name, "Purple".
INSTANTIATE_TEST_SUITE_P(
    Fields, FieldRoundTrip,
    ::testing::Values(
        RoundTrip{"flag", "true", "true"}, RoundTrip{"count", "-3", "-3"}, RoundTrip{"count", "4.0", "4"},
        RoundTrip{"big", "9007199254740993", "9007199254740993"}, RoundTrip{"speed", "2.5", "2.5"},
        RoundTrip{"precise", "0.1", "0.1"}, RoundTrip{"label", R"("hi there")", R"("hi there")"},
        RoundTrip{"colour", R"("Pink")", R"("Pink")"}, RoundTrip{"colour", "3", R"("Purple")"},
        RoundTrip{"v2", "[1, 2]", "[1, 2]"}, RoundTrip{"v2", R"({"y": 3})", "[0, 3]"},
        RoundTrip{"v3", "[1, 2, 3]", "[1, 2, 3]"}, RoundTrip{"v3", R"({"z": 5})", "[1, 1, 5]"},
        RoundTrip{"rot", "[0, 90, 0]", "[0, 90, 0]"}, RoundTrip{"rot", "[30, 0, 0]", "[30, 0, 0]"},
        RoundTrip{"tint", "[1, 0, 0]", "[1, 0, 0, 1]"}, RoundTrip{"tint", R"("#ff0000")", "[1, 0, 0, 1]"},
        RoundTrip{"tint", R"("#00ff0000")", "[0, 1, 0, 0]"},
        RoundTrip{"mask", R"(["Ground", "Bot"])", R"(["Ground", "Bot"])"}, RoundTrip{"mask", "32", R"(["Ground"])"},
        RoundTrip{"target", R"({"ref": "Other"})", R"({"ref": "Other"})"}, RoundTrip{"target", "null", "null"},
        RoundTrip{"anchor", R"({"ref": "Root/Child"})", R"({"ref": "Root/Child"})"},
        RoundTrip{"marker", R"({"ref": "Other"})", R"({"ref": "Other"})"},
        RoundTrip{"prefab", R"({"template": "Prefabs/Plain"})", R"({"template": "Prefabs/Plain"})"},
        RoundTrip{"settings", R"({"asset": "Settings/Main"})", R"({"asset": "Settings/Main"})"},
        RoundTrip{"counts", "[1, 2, 3]", "[1, 2, 3]"}, RoundTrip{"flags", "[true, false]", "[true, false]"},
        RoundTrip{"colours", R"(["Blue", 1])", R"(["Blue", "Green"])"},
        RoundTrip{"targets", R"([{"ref": "Other"}, null, {"ref": "Root"}])",
                  R"([{"ref": "Other"}, null, {"ref": "Root"}])"},
        RoundTrip{"prefabs", R"([{"template": "Prefabs/Plain"}])", R"([{"template": "Prefabs/Plain"}])"}));

TEST_F(ContentTest, FieldsLeftOutKeepTheirDefaults) {
  ASSERT_TRUE(LoadText(SceneWithField("count", "9")));
  const Probe& probe = Get<Probe>("Root");
  // The default is 7, so 9 proves that the component was read and the checks below are not passing
  // on an untouched object.
  EXPECT_EQ(probe.count, 9);
  EXPECT_EQ(probe.speed, 1.5f);
  EXPECT_EQ(probe.label, "none");
  EXPECT_EQ(probe.colour, Colour::Green);
  EXPECT_EQ(probe.v3, (Vec3{1, 1, 1}));
}

TEST_F(ContentTest, ReferencesBindToTheNamedObjectsAndComponents) {
  ASSERT_TRUE(LoadText(R"({"objects": [
    {"name": "Root", "components": [{"type": "Probe", "target": {"ref": "Other"}, "anchor": {"ref": "Root/Child"},
                                     "marker": {"ref": "Other"}, "targets": [{"ref": "Root"}, {"ref": "Other"}]}],
     "children": [{"name": "Child"}]},
    {"name": "Other", "components": [{"type": "Recorder"}, {"type": "Marker", "id": 5}]}]})"));
  const Probe& probe = Get<Probe>("Root");
  EXPECT_EQ(probe.target.get(), At("Other"));
  // The reference names an object, but the field type decides what is bound: here the Transform of
  // Child, and below the Marker on "Other", although a Recorder comes before it.
  EXPECT_EQ(probe.anchor.get(), &At("Root/Child")->transform());
  ASSERT_TRUE(probe.marker);
  EXPECT_EQ(probe.marker->id, 5);
  // An assertion that stops the test, since the lines below index into the list.
  ASSERT_EQ(probe.targets.size(), 2u);
  EXPECT_EQ(probe.targets[0].get(), At("Root"));
  EXPECT_EQ(probe.targets[1].get(), At("Other"));
}

// Here problem holds the beginning of the message after the field's owner; rows ending in a colon
// and a space leave the nested reason open.
struct BadValue {
  const char* field;
  const char* value;
  const char* problem;  // after `Level0.json: object "Root": Probe.`
};
void PrintTo(const BadValue& row, std::ostream* os) { *os << row.field << " = " << row.value; }

class FieldProblems : public ContentTest, public ::testing::WithParamInterface<BadValue> {};

TEST_P(FieldProblems, NameFileObjectAndFieldAndBuildNothing) {
  const BadValue& row = GetParam();
  auto loaded = LoadText(SceneWithField(row.field, row.value));
  ASSERT_FALSE(loaded);
  const std::string expected = std::string("Level0.json: object \"Root\": Probe.") + row.problem;
  // A search and not an equality check, because the text of a nested template or asset problem may
  // follow the expected part.
  EXPECT_NE(loaded.error().find(expected), std::string::npos) << loaded.error() << "\nexpected: " << expected;
  // "Other" is valid in itself, yet it must not appear either: one bad field keeps the whole scene
  // from being built.
  EXPECT_EQ(world().activeScene().rootCount(), 0u);
}

// The integer rows separate two failures: 2.5 is no integer, while 3000000000 is one but exceeds
// the int maximum of 2147483647. 9223372036854775808.0 is 2^63, one past the largest 64-bit value.
// In [3, 4] the 3 is Purple and only 4 is unknown, so the message points at index 1. The tint row
// needs the ~ delimiter because its text contains a closing parenthesis followed by a quote, which
// would end a plain raw string.
INSTANTIATE_TEST_SUITE_P(
    Fields, FieldProblems,
    ::testing::Values(
        BadValue{"flag", "1", "flag: expected true or false, got 1"},
        BadValue{"count", R"("3")", R"(count: expected an integer, got "3")"},
        BadValue{"count", "2.5", "count: expected an integer, got 2.5"},
        BadValue{"count", "3000000000", "count: integer out of range: 3000000000"},
        BadValue{"count", "1e300", "count: expected an integer, got 1e+300"},
        BadValue{"big", "9223372036854775808.0", "big: expected an integer, got 9.223372036854776e+18"},
        BadValue{"speed", R"("fast")", R"(speed: expected a number, got "fast")"},
        BadValue{"precise", "[]", "precise: expected a number, got an array"},
        BadValue{"label", "3", "label: expected a string, got 3"},
        BadValue{"colour", R"("Purpl")", R"(colour: unknown Colour "Purpl" (one of Blue, Green, Pink, Purple))"},
        BadValue{"colour", "true", "colour: expected a name or a number, got true"},
        BadValue{"colour", "99", "colour: unknown Colour 99 (one of Blue, Green, Pink, Purple)"},
        BadValue{"colour", "-1", "colour: unknown Colour -1 (one of Blue, Green, Pink, Purple)"},
        BadValue{"colours", "[3, 4]", "colours[1]: unknown Colour 4 (one of Blue, Green, Pink, Purple)"},
        BadValue{"v2", "[1]", R"(v2: expected [x, y] or {"x", "y"}, got an array)"},
        BadValue{"v3", R"({"w": 1})", R"(v3: expected [x, y, z] or {"x", "y", "z"}, got an object)"},
        BadValue{"rot", R"("up")", R"(rot: expected [x, y, z] or {"x", "y", "z"}, got "up")"},
        BadValue{"tint", R"("#12")", R"~(tint: expected [r, g, b, a] or "#rrggbb(aa)", got "#12")~"},
        BadValue{"mask", R"(["Grond"])", R"(mask[0]: unknown layer "Grond")"},
        BadValue{"target", R"("Other")", R"(target: expected {"ref": "<path>"} or null, got "Other")"},
        BadValue{"target", R"({"ref": "Nobody"})", R"(target: no object "Nobody")"},
        BadValue{"target", R"({"ref": "Root/Child/Deeper"})", R"(target: no object "Root/Child/Deeper")"},
        BadValue{"anchor", R"({"ref": ""})", R"(anchor: "" names no object)"},
        BadValue{"marker", R"({"ref": "Root/Child"})", R"(marker: object "Root/Child" has no Marker)"},
        BadValue{"prefab", R"({"template": "Prefabs/Missing"})", R"(prefab: template "Prefabs/Missing": )"},
        BadValue{"prefab", R"({"template": "../build"})",
                 R"(prefab: template "../build": "../build" is not a path inside Resources/)"},
        BadValue{"prefab", R"({"template": "Prefabs/BadField"})", R"(prefab: template "Prefabs/BadField": )"},
        BadValue{"settings", R"({"asset": "Settings/Missing"})", R"(settings: asset "Settings/Missing": )"},
        BadValue{"settings", R"({"asset": "Prefabs/Plain"})", R"(settings: asset "Prefabs/Plain": )"},
        BadValue{"counts", R"([1, "x"])", R"(counts[1]: expected an integer, got "x")"},
        BadValue{"targets", R"([{"ref": "Other"}, {"ref": "Gone"}])", R"(targets[1]: no object "Gone")"}));

// Pins the part that the "Prefabs/Missing" row above leaves open: the reference is looked up under
// Resources/ with .json appended.
TEST_F(ContentTest, MissingTemplateNamesTheFileItLookedFor) {
  auto loaded = LoadText(SceneWithField("prefab", R"({"template": "Prefabs/Missing"})"));
  ASSERT_FALSE(loaded);
  EXPECT_NE(loaded.error().find("Resources/Prefabs/Missing.json: file not found"), std::string::npos) << loaded.error();
}

}  // namespace
}  // namespace lb::testing
