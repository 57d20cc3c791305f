/*
 * Feeds scene text to the loader and checks the outcome: the exact problems reported for bad
 * files, the format and nesting limits, and the objects, references and creation events that good
 * files produce. LoadText either builds the scene in the current world or returns a result
 * carrying the problems, and At and Get then look objects and components up by path. The bad-file
 * and format tests are tables of rows run through one body each. The last test closes the loop by
 * writing a loaded scene out, reading it into an empty world and writing it again.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

#include "content_fixture.h"
#include "platform/data/HierarchyWriter.h"

namespace lb::testing {
namespace {

// One row of the table of refused files. The problem is searched for inside the reported error, so
// it may be only the stable beginning of a message, as in "not valid JSON: ", where the parser's
// own words follow.
struct BadFile {
  const char* name;
  const char* text;
  const char* problem;
};
// GoogleTest finds this by argument-dependent lookup and prints the row's name in failure messages
// instead of dumping the struct.
void PrintTo(const BadFile& row, std::ostream* os) { *os << row.name; }

class SceneFileProblems : public ContentTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(SceneFileProblems, NameFileAndObjectAndBuildNothing) {
  const BadFile& row = GetParam();
  // No file name is passed here, so the problems carry the default one, Level0.json, which the
  // expected texts rely on.
  auto loaded = LoadText(row.text);
  ASSERT_FALSE(loaded) << row.name;
  EXPECT_NE(loaded.error().find(row.problem), std::string::npos) << loaded.error() << "\nexpected: " << row.problem;
  // A refused file must leave no trace: no root object in the scene, and no creation handler run,
  // since Recorder logs each one it receives.
  EXPECT_EQ(world().activeScene().rootCount(), 0u);
  EXPECT_TRUE(Recorder::events.empty());
}

// Expected texts start with the file that holds the mistake, then the object's path from the root,
// then component and field. NestedPath shows the path joined from parent and child as
// "Stage1/Cannon". A mistake inside a template is reported under the template's file, as in
// TemplateWithProblems, while a wrong override is reported under the scene that wrote it, with the
// path of the object it targets, as in "Cannon/Barrel/Muzzle".
INSTANTIATE_TEST_SUITE_P(
    Files, SceneFileProblems,
    ::testing::Values(
        BadFile{"NotJson", R"({"objects": [)", "Level0.json: not valid JSON: "},
        BadFile{"NotAnObject", R"([1, 2])", R"(Level0.json: expected {"objects": [...]}, got an array)"},
        BadFile{"UnknownTopKey", R"({"objects": [], "object": []})", R"(Level0.json: unknown key "object")"},
        BadFile{"UnknownType", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
                R"(Level0.json: object "A": unknown component type "Nope")"},
        BadFile{"TypeMissing", R"({"objects": [{"name": "A", "components": [{"id": 1}]}]})",
                R"(Level0.json: object "A": components[0]: expected an object with a "type")"},
        BadFile{"AssetTypeAsComponent", R"({"objects": [{"name": "A", "components": [{"type": "Settings"}]}]})",
                R"(Level0.json: object "A": "Settings" is a data asset type, not a component)"},
        BadFile{"AbstractType", R"({"objects": [{"name": "A", "components": [{"type": "AbstractPart"}]}]})",
                R"(Level0.json: object "A": "AbstractPart" cannot be created from a file)"},
        BadFile{"TransformAsComponent", R"({"objects": [{"name": "A", "components": [{"type": "Transform"}]}]})",
                R"(Level0.json: object "A": Transform is given by the object's position)"},
        BadFile{"UnknownField", R"({"objects": [{"name": "A", "components": [{"type": "Marker", "idd": 1}]}]})",
                R"(Level0.json: object "A": Marker: unknown field "idd")"},
        BadFile{"UnknownObjectKey", R"({"objects": [{"name": "A", "positon": [0, 0, 0]}]})",
                R"(Level0.json: object "A": unknown key "positon")"},
        BadFile{"WrongEnabled", R"({"objects": [{"name": "A", "components": [{"type": "Marker", "enabled": "no"}]}]})",
                R"(Level0.json: object "A": Marker.enabled: expected true or false, got "no")"},
        BadFile{
            "NestedPath",
            R"({"objects": [{"name": "Stage1", "children": [{"name": "Cannon", "components": [{"type": "Marker", "id": "x"}]}]}]})",
            R"(Level0.json: object "Stage1/Cannon": Marker.id: expected an integer, got "x")"},
        BadFile{"WrongPosition", R"({"objects": [{"name": "A", "position": "up"}]})",
                R"(Level0.json: object "A": position: expected [x, y, z] or {"x", "y", "z"}, got "up")"},
        BadFile{"UnknownLayer", R"({"objects": [{"name": "A", "layer": "Grond"}]})",
                R"(Level0.json: object "A": layer: unknown layer "Grond")"},
        BadFile{"LayerOutOfRange", R"({"objects": [{"name": "A", "layer": 40}]})",
                R"(Level0.json: object "A": layer: layer 40 is outside 0..31)"},
        BadFile{"WrongActive", R"({"objects": [{"name": "A", "active": 1}]})",
                R"(Level0.json: object "A": active: expected true or false, got 1)"},
        BadFile{"ChildrenNotArray", R"({"objects": [{"name": "A", "children": {}}]})",
                R"(Level0.json: object "A": children: expected an array, got an object)"},
        BadFile{"MissingReference",
                R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "peer": {"ref": "B"}}]}]})",
                R"(Level0.json: object "A": Recorder.peer: no object "B")"},
        BadFile{"MissingTemplate", R"({"objects": [{"template": "Prefabs/Nope", "name": "Cannon"}]})",
                R"(Level0.json: object "Cannon": template "Prefabs/Nope": )"},
        BadFile{"TemplateIsAsset", R"({"objects": [{"template": "Settings/Main", "name": "Cannon"}]})",
                R"(Level0.json: object "Cannon": template "Settings/Main": )"},
        BadFile{"TemplateWithProblems", R"({"objects": [{"template": "Prefabs/BadField"}]})",
                R"(Prefabs/BadField.json: object "BadField/Part": Marker.id: expected an integer, got "one")"},
        BadFile{"TemplateContainsItself", R"({"objects": [{"template": "Prefabs/Loop"}]})",
                R"(template "Prefabs/Loop" contains itself)"},
        BadFile{"RepeatedObjectsKey", R"({"objects": [{"name": "A"}], "objects": []})",
                R"(Level0.json: key "objects" appears twice in /)"},
        BadFile{"TemplatesInACycle", R"({"objects": [{"template": "Prefabs/CycleA"}]})",
                R"(Prefabs/CycleB.json: object "CycleB/CycleA": template "Prefabs/CycleA" contains itself)"},
        BadFile{"OverridesWithoutTemplate", R"({"objects": [{"name": "A", "overrides": {}}]})",
                R"(Level0.json: object "A": unknown key "overrides")"},
        BadFile{"OverrideOfMissingObject",
                R"({"objects": [{"template": "Prefabs/Cannon", "overrides": {"Barel": {"active": false}}}]})",
                R"(Level0.json: object "Cannon": overrides: no object "Barel" in template "Prefabs/Cannon")"},
        BadFile{"OverrideOfMissingComponent",
                R"({"objects": [{"template": "Prefabs/Cannon", "overrides": {"Barrel": {"Marker": {"id": 2}}}}]})",
                R"(Level0.json: object "Cannon/Barrel": overrides: the object has no Marker)"},
        BadFile{
            "OverrideOfUnknownField",
            R"({"objects": [{"template": "Prefabs/Cannon", "overrides": {"Barrel/Muzzle": {"Marker": {"idd": 2}}}}]})",
            R"(Level0.json: object "Cannon/Barrel/Muzzle": Marker: unknown field "idd")"},
        BadFile{
            "OverrideWrongType",
            R"({"objects": [{"template": "Prefabs/Cannon", "overrides": {"Barrel/Muzzle": {"Marker": {"id": "x"}}}}]})",
            R"(Level0.json: object "Cannon/Barrel/Muzzle": Marker.id: expected an integer, got "x")"},
        BadFile{
            "OverrideMissingReference",
            R"({"objects": [{"template": "Prefabs/Cannon", "overrides": {"": {"Probe": {"target": {"ref": "Barrel"}}}}}]})",
            R"(Level0.json: object "Cannon": Probe.target: no object "Barrel")"}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// One row of the format table; the two nullable members choose between leaving the key out or
// writing it, and between expecting success or failure.
struct FormatCase {
  const char* name;
  const char* format;   // the value written for "format", or null to leave the key out
  const char* problem;  // the whole error, or null when the file loads
};
void PrintTo(const FormatCase& row, std::ostream* os) { *os << row.name; }

class SceneFormat : public ContentTest, public ::testing::WithParamInterface<FormatCase> {};

// A file of another format fails whole, with one line and nothing else of it read or built.
TEST_P(SceneFormat, OnlyFormatOneIsRead) {
  const FormatCase& row = GetParam();
  // The format text is pasted in raw, so a row can hold any JSON value: "2" gives "format": 2 and
  // a comma, while a null pointer gives nothing and the document starts straight at "objects".
  const std::string key = row.format ? std::string(R"("format": )") + row.format + ", " : std::string();
  // The unknown type would be a second problem if the objects were read past a bad format.
  const std::string objects =
      row.problem ? R"([{"name": "A", "components": [{"type": "Nope"}]}])" : R"([{"name": "A"}])";
  // An explicit file name with a folder is given, and the expected errors must repeat it in full.
  auto loaded = LoadText("{" + key + R"("objects": )" + objects + "}", "scenes/Level9.json");
  if (!row.problem) {
    ASSERT_TRUE(loaded) << loaded.error();
    EXPECT_NE(At("A"), nullptr);
    return;
  }
  ASSERT_FALSE(loaded);
  // Compared for equality, not searched: a second problem, such as the unknown type Nope, would
  // lengthen the text and fail the row.
  EXPECT_EQ(loaded.error(), row.problem);
  EXPECT_EQ(world().activeScene().rootCount(), 0u);
}

// The value counts, not its spelling: 1.0 loads like 1, but the text "1" is refused although it
// looks the same. Scalars are quoted back in the message, whereas an array is only named by its
// kind.
INSTANTIATE_TEST_SUITE_P(
    Versions, SceneFormat,
    ::testing::Values(
        FormatCase{"Absent", nullptr, nullptr}, FormatCase{"One", "1", nullptr},
        FormatCase{"OnePointZero", "1.0", nullptr},
        FormatCase{"Two", "2", "scenes/Level9.json: format 2 is not one this build reads (it reads format 1)"},
        FormatCase{"Text", R"("1")",
                   R"(scenes/Level9.json: format "1" is not one this build reads (it reads format 1))"},
        FormatCase{"Negative", "-1", "scenes/Level9.json: format -1 is not one this build reads (it reads format 1)"},
        FormatCase{"Fraction", "1.5", "scenes/Level9.json: format 1.5 is not one this build reads (it reads format 1)"},
        FormatCase{"Null", "null", "scenes/Level9.json: format null is not one this build reads (it reads format 1)"},
        FormatCase{"List", "[1]", "scenes/Level9.json: format: expected 1, got an array"}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// Joins the piece to itself the given number of times; zero or fewer gives an empty string.
std::string Repeated(std::string_view piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

// Nesting is refused before anything recurses through it.
TEST_F(ContentTest, DeeplyNestedFilesAreRefusedAtParse) {
  // Each piece opens an object and an array, so 10000 of them nest 20000 levels. All are closed
  // again, which keeps the text valid JSON and leaves depth as the only reason to refuse it.
  const std::string deepChildren =
      R"({"objects": [)" + Repeated(R"({"name": "A", "children": [)", 10000) + "{}" + Repeated("]}", 10000) + "]}";
  // Here the depth sits in a single field value, 100000 arrays inside "counts", so a limit on
  // nested objects alone would not catch it.
  const std::string deepField = R"({"objects": [{"name": "A", "components": [{"type": "Probe", "counts": )" +
                                Repeated("[", 100000) + Repeated("]", 100000) + "}]}]}";
  for (const std::string* text : {&deepChildren, &deepField}) {
    auto loaded = LoadText(*text);
    ASSERT_FALSE(loaded);
    // One problem, not one per level: reading stops at the first level past the limit.
    EXPECT_EQ(loaded.problems().size(), 1u);
    // The text ends at "/objects/0/" because that is the part of the location both documents
    // share; one goes on into children, the other into components.
    EXPECT_NE(loaded.error().find("Level0.json: nested deeper than 128 levels at /objects/0/"), std::string::npos)
        << loaded.error();
  }
}

// The reader holds its own depth too, for documents made other than by parsing a file.
TEST_F(ContentTest, ObjectsNestedBeyondTheCapAreRefusedWithoutRecursing) {
  Json document = Json::object({{"objects", Json::array()}});
  // Points at the innermost children array so far. Each round appends one object there and moves
  // into its own array, so the nest is built without recursion. The pointer stays good because
  // nothing is appended to an array once the loop has moved below it.
  Json* list = &document["objects"];
  for (int i = 0; i < 10000; ++i) {
    Json& object = list->emplace_back(Json::object({{"name", "A"}, {"children", Json::array()}}));
    list = &object["children"];
  }
  auto read = ReadSceneDocument(document, "Level0.json", Resources::Current().content());
  ASSERT_FALSE(read);
  // The path has kMaxObjectDepth names: one fewer "A/" and a closing "A". With the limit of 100
  // that is 99 + 1, so the problem is reported at the last object allowed, whose children would be
  // level 101.
  const std::string at = "Level0.json: object \"" + Repeated("A/", kMaxObjectDepth - 1) + "A\": ";
  EXPECT_EQ(read.error(), at + "children: objects nested deeper than 100 levels");
}

TEST_F(ContentTest, TemplatesPlacedTooDeepAreRefused) {
  // A chain of 40 objects, placed under 60 and under 50 levels of the scene.
  auto placed = [](int levels) {
    // Wraps one use of the template in the given number of nested objects, each named A, and
    // closes them all again.
    return R"({"objects": [)" + Repeated(R"({"name": "A", "children": [)", levels) +
           R"({"template": "Prefabs/Chain40"})" + Repeated("]}", levels) + "]}";
  };
  EXPECT_TRUE(LoadText(placed(60))) << "100 levels in all";
  // The template brings 40 levels of its own. Under 60 objects the total is 60 + 40 = 100, exactly
  // the limit, and it loads; one more wrapper makes 101, and it is refused.
  auto loaded = LoadText(placed(61));
  ASSERT_FALSE(loaded);
  // The message gives both parts of the sum, the 40 levels of the template and the level it would
  // start below, so the reader can see which side to shorten.
  EXPECT_NE(loaded.error().find(": template \"Prefabs/Chain40\": objects nested deeper than 100 levels (40 of the "
                                "template below level 61)"),
            std::string::npos)
      << loaded.error();
}

TEST_F(ContentTest, EveryProblemOfAFileIsListed) {
  auto loaded = LoadText(R"({"objects": [
    {"name": "A", "components": [{"type": "Nope"}, {"type": "Marker", "id": "x"}]},
    {"name": "B", "layer": "Grond", "components": [{"type": "Probe", "speed": "fast", "count": false}]}]})");
  ASSERT_FALSE(loaded);
  // The five are the type Nope, the text in Marker.id, the layer Grond, the text in Probe.speed
  // and the false in Probe.count. Reading therefore has to go on after a problem, both within an
  // object and in the objects after it.
  EXPECT_EQ(loaded.problems().size(), 5u) << loaded.error();
}

TEST_F(ContentTest, ObjectsTakeNamePoseLayerAndActivity) {
  ASSERT_TRUE(LoadText(R"({"objects": [
    {"name": "Stage", "layer": "Ground", "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": {"x": 2},
     "children": [{"name": "Hidden", "active": false, "layer": 9}]},
    {}]})"));
  GameObject* stage = At("Stage");
  ASSERT_NE(stage, nullptr);
  // The file says "Ground"; the name is looked up among the layers of the test content, where it
  // stands for 5. The child below gives its layer as the number 9, which is taken as it is.
  EXPECT_EQ(stage->layer(), 5);
  EXPECT_EQ(stage->transform().localPosition(), (Vec3{1, 2, 3}));
  // Compared with a tolerance, as the angle may not come back from the transform to the last bit.
  EXPECT_NEAR(stage->transform().localEulerAngles().y, 90.0f, 1e-3f);
  // The file gives only x, and the axes left out keep a scale of 1, not 0.
  EXPECT_EQ(stage->transform().localScale(), (Vec3{2, 1, 1}));
  GameObject* hidden = At("Stage/Hidden");
  ASSERT_NE(hidden, nullptr);
  // activeSelf is the object's own flag as written in the file, apart from the state of its
  // parent.
  EXPECT_FALSE(hidden->activeSelf());
  EXPECT_EQ(hidden->layer(), 9);
  EXPECT_NE(At("GameObject"), nullptr);  // the default name
}

TEST_F(ContentTest, CreationHandlersSeeEveryFieldAndForwardReferenceSet) {
  ASSERT_TRUE(LoadText(R"({"objects": [
    {"name": "A", "components": [{"type": "Recorder", "tag": "a", "peer": {"ref": "B/Inner"}}]},
    {"name": "B", "children": [{"name": "Inner", "components": [{"type": "Recorder", "tag": "inner", "peer": {"ref": "A"}}]}]},
    {"name": "Off", "active": false, "components": [{"type": "Recorder", "tag": "off"}]},
    {"name": "Disabled", "components": [{"type": "Recorder", "tag": "disabled", "enabled": false}]}]})"));
  // Each object gets Awake and then OnEnable before the next one gets its turn, in file order.
  // "peer=Inner" in the first entry shows that a reference to an object further down is already
  // set in Awake. The inactive object logs nothing at all, and the disabled component gets Awake
  // but no OnEnable.
  EXPECT_EQ(Recorder::events, (std::vector<std::string>{"Awake a peer=Inner", "OnEnable a", "Awake inner peer=A",
                                                        "OnEnable inner", "Awake disabled"}));
}

// Managers collect what the level holds from their creation handlers.
TEST_F(ContentTest, CreationHandlersFindObjectsLaterInTheFile) {
  // Its flag is set nowhere but in Awake, so a true value means the Marker could already be found
  // at that moment and not merely after loading.
  struct Finder : Component {
    bool sawMarker = false;
    void Awake() override { sawMarker = World::Current().FindObjectOfType<Marker>() != nullptr; }
  };
  // The type is registered before the load, since a name the registry doesn't know is refused as
  // an unknown component type.
  ComponentRegistry::Current().Register<Finder>("Finder");
  ASSERT_TRUE(LoadText(R"({"objects": [
    {"name": "Manager", "components": [{"type": "Finder"}]},
    {"name": "Later", "components": [{"type": "Marker"}]}]})"));
  EXPECT_TRUE(Get<Finder>("Manager").sawMarker);
}

TEST_F(ContentTest, WrittenSceneReadsBackToTheSameObjects) {
  ASSERT_TRUE(LoadText(R"({"objects": [
    {"name": "Stage", "layer": "Ground", "position": [1, 2, 3], "children": [
      {"template": "Prefabs/Cannon", "name": "Left", "overrides": {"Barrel/Muzzle": {"Marker": {"id": 9}}}}]},
    {"name": "Watcher", "active": false, "components": [
      {"type": "Probe", "enabled": false, "target": {"ref": "Stage/Left/Barrel"}, "colours": ["Pink"]}]}]})"));
  // Called twice, before and after the reload. It fetches the world, registry and resources anew
  // each time, so the second call works on what SetUp has put in place.
  auto write = [] {
    return WriteScene(world().activeScene(), ComponentRegistry::Current(), &Resources::Current().buildList().layers);
  };
  // Taken before the reset below, because it is the only record of the first scene that the test
  // keeps.
  const Json written = write();

  SetUp();  // an empty world again
  ASSERT_TRUE(LoadText(written.dump()));
  // Writing the reloaded scene must give the same document, so a value that is written but not
  // read back shows up here.
  EXPECT_EQ(write(), written);
  // The checks below look at the objects themselves, because something the writer leaves out both
  // times would still compare equal. The 9 came from an override on the template, and it must
  // survive being written.
  EXPECT_EQ(Get<Marker>("Stage/Left/Barrel/Muzzle").id, 9);
  // The reference has to lead to the Barrel of the new world, which At looks up afresh.
  EXPECT_EQ(Get<Probe>("Watcher").target.get(), At("Stage/Left/Barrel"));
  EXPECT_FALSE(Get<Probe>("Watcher").enabled());
}

}  // namespace
}  // namespace lb::testing
