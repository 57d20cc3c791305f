/*
 * Checks which files the scene list accepts, by building a scratch content folder with a build
 * list and one odd entry or file in it. Tests write the files first, then ask for the problems
 * through CheckBuild and, in most cases, try a real load as well, since both must come to the same
 * answer. Paths and links that leave the content root, pipes and repeated keys are refused with a
 * message naming the file, while links that stay inside are followed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "platform/data/content_fixture.h"
#include "platform/data/ScratchContent.h"
#include "platform/log/Log.h"
#include "platform/navigation/NavigationService.h"
#include "platform/scenes/SceneManager.h"

namespace lb::testing {
namespace {

constexpr const char* kScene = R"({"objects": [{"name": "Ground"}]})";

// A build list of a start scene and one more, each checked and loaded as --check and play do.
class ScenePaths : public ContentTest {
 protected:
  void SetUp() override {
    ContentTest::SetUp();
    content_.Write("scenes/Boot.json", kScene);
    Resources::Current().SetContentRoot(content_.root());
  }
  // The entry is pasted between quotes as it stands, so it must not hold a quote or a backslash.
  // It becomes scenes[1], after the start scene at scenes[0]. Tests call this after SetUp has set
  // the root, and the list is still picked up.
  void WriteBuildList(const std::string& second) const {
    content_.Write("build.json", R"({"scenes": ["scenes/Boot.json", ")" + second + R"("], "layers": ["Default"]})");
  }
  static SceneManager& scenes() { return SceneManager::Current(); }

  ScratchContent content_;
};

TEST_F(ScenePaths, BuildListEntriesOutsideTheRootAreProblemsOfTheBuildList) {
  // A valid scene really exists at the target, so a refusal must come from where the path leads
  // and not from a missing or broken file.
  content_.WriteOutside("outside-level/Level0.json", kScene);
  // Not JSON: nothing of it may show in a message.
  content_.WriteOutside("outside-level/Secret.json", "\x1b]0;owned\x07");
  const std::string up = "../" + content_.outside().filename().string() + "/outside-level/";
  const std::string absolute = (content_.outside() / "outside-level/Level0.json").string();
  // Three ways out: climbing from the root, an absolute path, and a path that begins in the scenes
  // folder and then climbs, as in scenes/../../name/outside-level/Secret.json.
  for (const std::string& entry : {up + "Level0.json", absolute, "scenes/../" + up + "Secret.json"}) {
    SCOPED_TRACE(entry);
    WriteBuildList(entry);
    // Set again after build.json is rewritten, so that each round starts from the entry just
    // written.
    Resources::Current().SetContentRoot(content_.root());
    const Problems problems = scenes().CheckBuild();
    ASSERT_EQ(problems.size(), 1u) << problems.ToString();
    // The whole line is compared, which also proves that nothing from the outside file got into
    // it.
    EXPECT_EQ(problems.lines()[0], (content_.root() / "build.json").string() + ": scenes[1]: \"" + entry +
                                       "\" is not a path inside the content root");
    // One bad entry makes the whole list count as empty, including the start scene, which is fine
    // by itself.
    EXPECT_EQ(scenes().sceneCountInBuildSettings(), 0);
    EXPECT_FALSE(scenes().LoadScene(entry));
  }
}

// One row of the table below. The plain function pointer works because the lambdas given for it
// capture nothing.
struct OddScene {
  const char* name;
  void (*place)(const ScratchContent& content);
  const char* problem;  // after the scene's file path
};
// GoogleTest finds this by its name and uses it to show the row in messages; without it the struct
// would be printed as raw bytes.
void PrintTo(const OddScene& row, std::ostream* os) { *os << row.name; }

class OddScenes : public ScenePaths, public ::testing::WithParamInterface<OddScene> {};

// Refused at once, with one line naming the file, by the check and by a load alike.
TEST_P(OddScenes, AreRefusedByTheCheckAndTheLoad) {
  WriteBuildList("scenes/Level0.json");
  GetParam().place(content_);
  const std::string expected = (content_.root() / "scenes/Level0.json").string() + GetParam().problem;

  const Problems problems = scenes().CheckBuild();
  ASSERT_EQ(problems.size(), 1u) << problems.ToString();
  // rfind from position 0 yields 0 just when the line starts with the expected text, so rows may
  // leave out the end of a message, such as the target of a link.
  EXPECT_EQ(problems.lines()[0].rfind(expected, 0), 0u) << problems.lines()[0];
  auto loaded = scenes().LoadScene("Level0");
  ASSERT_FALSE(loaded);
  EXPECT_EQ(loaded.error().rfind(expected, 0), 0u) << loaded.error();
}

INSTANTIATE_TEST_SUITE_P(
    Files, OddScenes,
    ::testing::Values(
        OddScene{"Pipe", [](const ScratchContent& c) { c.Pipe("scenes/Level0.json"); }, ": not a regular file"},
        OddScene{"LinkToEndlessDevice", [](const ScratchContent& c) { c.Link("scenes/Level0.json", "/dev/urandom"); },
                 ": leads outside the content root (to /dev/urandom)"},
        OddScene{"LinkOutOfTheRoot",
                 [](const ScratchContent& c) {
                   // The link's target is a good scene, so its place outside the root is the sole
                   // reason to refuse it.
                   c.WriteOutside("Level0.json", kScene);
                   c.Link("scenes/Level0.json", c.outside() / "Level0.json");
                 },
                 ": leads outside the content root"},
        OddScene{"RepeatedKey",
                 [](const ScratchContent& c) {
                   // A parser that quietly kept the last of the two would load an empty scene
                   // without complaint.
                   c.Write("scenes/Level0.json", R"({"objects": [{"name": "Ground"}], "objects": []})");
                 },
                 ": key \"objects\" appears twice in /"}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// The build list is read by the scene list and by the navigation bake; neither waits on a pipe.
TEST_F(ScenePaths, ABuildListThatIsAPipeIsRefusedByEveryReader) {
  // Opening a pipe for reading normally blocks until something opens it for writing, which nobody
  // does here; a reader that did not look at the file type first would hang the test.
  content_.Pipe("build.json");
  const std::string expected = (content_.root() / "build.json").string() + ": not a regular file";
  const Problems problems = scenes().CheckBuild();
  ASSERT_EQ(problems.size(), 1u) << problems.ToString();
  EXPECT_EQ(problems.lines()[0], expected);

  // Capturing starts after the check, so the error found must come from the bake, whose outcome is
  // seen here through the log alone.
  LogCapture log;
  world().Service<NavigationService>().BakeLoadedScenes();
  EXPECT_TRUE(log.Contains(LogLevel::Error, expected));
}

TEST_F(ScenePaths, LinksThatStayInsideTheRootAreFollowed) {
  WriteBuildList("scenes/Level0.json");
  content_.Write("levels/First.json", kScene);
  // A relative link is resolved from the folder that holds it, so this leads from scenes to
  // levels/First.json, still under the root.
  content_.Link("scenes/Level0.json", "../levels/First.json");
  EXPECT_TRUE(scenes().CheckBuild().empty()) << scenes().CheckBuild().ToString();
  EXPECT_TRUE(scenes().LoadScene("Level0"));
}

}  // namespace
}  // namespace lb::testing
