/*
 * Checks how templates and data assets load from a content root: how deep they may nest, that
 * different spellings of a path lead to one file, and that files outside the root or not regular
 * are refused. Each test writes its own files into a scratch folder, and the shared Resources
 * service is pointed at it. The tests then look at the value or the error text a load returns.
 * That service caches what it loads, so a test that rewrites files sets the root again first.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "platform/data/content_fixture.h"
#include "platform/data/ScratchContent.h"

namespace lb::testing {
namespace {

// Content made for each test in a scratch folder.
class ScratchResources : public ContentTest {
 protected:
  void SetUp() override {
    ContentTest::SetUp();
    content_.Write("build.json", R"({"scenes": [], "layers": ["Default"]})");
    Resources::Current().SetContentRoot(content_.root());
  }
  static Resources& resources() { return Resources::Current(); }

  // Prefabs/Chain0 holds an instance of Prefabs/Chain1, and so on down to Chain<count - 1>.
  void WriteTemplateChain(int count) const {
    // Files 0 to count - 2 each name the next, and the last one ends the chain, so count must be
    // at least 1. With count 3, Chain0 and Chain1 are links and Chain2 is the end.
    for (int i = 0; i + 1 < count; ++i)
      content_.Write("Resources/Prefabs/Chain" + std::to_string(i) + ".json",
                     R"({"children": [{"template": "Prefabs/Chain)" + std::to_string(i + 1) + R"("}]})");
    content_.Write("Resources/Prefabs/Chain" + std::to_string(count - 1) + ".json", R"({"name": "End"})");
  }

  ScratchContent content_;
};

TEST_F(ScratchResources, TemplatesInsideTemplatesGoAtMostSixteenDeep) {
  WriteTemplateChain(Resources::kMaxNestedLoads);
  EXPECT_TRUE(resources().LoadTemplate("Prefabs/Chain0")) << "sixteen files, one inside the next";

  // The longer chain reuses the file names and turns Chain15 from the end into a link to Chain16.
  // Setting the root again keeps the second load of Chain0 from being answered with the first
  // result.
  resources().SetContentRoot(content_.root());
  WriteTemplateChain(Resources::kMaxNestedLoads + 1);
  auto loaded = resources().LoadTemplate("Prefabs/Chain0");
  ASSERT_FALSE(loaded);
  // Chain0 to Chain15 are the sixteen allowed levels, so the refusal falls on Chain16, and the
  // message names the file and object that asked for it.
  EXPECT_NE(loaded.error().find("Chain15.json: object \"Chain15/Chain16\": template \"Prefabs/Chain16\": "
                                "\"Prefabs/Chain16\": templates and data assets nested deeper than 16 levels"),
            std::string::npos)
      << loaded.error();
}

TEST_F(ScratchResources, LongChainsOfTemplatesEndInAProblemNotAnOverflow) {
  WriteTemplateChain(5000);
  auto loaded = resources().LoadTemplate("Prefabs/Chain0");
  ASSERT_FALSE(loaded);
  EXPECT_NE(loaded.error().find("nested deeper than 16 levels"), std::string::npos) << loaded.error();
}

TEST_F(ScratchResources, AssetsNamingAssetsGoAtMostSixteenDeep) {
  // One asset more than the limit: S0 to S16, each but the last naming the next as its fallback.
  const int count = Resources::kMaxNestedLoads + 1;
  for (int i = 0; i + 1 < count; ++i)
    content_.Write("Resources/Settings/S" + std::to_string(i) + ".json",
                   R"({"type": "Settings", "fallback": {"asset": "Settings/S)" + std::to_string(i + 1) + R"("}})");
  content_.Write("Resources/Settings/S" + std::to_string(count - 1) + ".json", R"({"type": "Settings"})");
  auto loaded = resources().LoadAsset("Settings/S0");
  ASSERT_FALSE(loaded);
  EXPECT_NE(loaded.error().find("nested deeper than 16 levels"), std::string::npos) << loaded.error();
}

TEST_F(ScratchResources, OneFileIsOneTemplateHoweverItsPathIsSpelt) {
  content_.Write("Resources/Prefabs/Bomb.json", R"({"name": "Bomb"})");
  auto plain = resources().LoadTemplate("Prefabs/Bomb");
  ASSERT_TRUE(plain) << plain.error();
  for (const char* spelt : {"Prefabs/./Bomb", "Prefabs//Bomb", "./Prefabs/Bomb.json"}) {
    auto other = resources().LoadTemplate(spelt);
    ASSERT_TRUE(other) << spelt << ": " << other.error();
    // The same pointer, not an equal copy: all spellings have to share one loaded template.
    EXPECT_EQ(other->get(), plain->get()) << spelt;
  }
}

TEST_F(ScratchResources, APathEndingInJsonNamesTheFileWithoutItEvenWhenTheOtherIsCached) {
  content_.Write("Resources/Prefabs/Bomb.json", R"({"name": "Bomb"})");
  // With this file present "Prefabs/Bomb.json" could mean either file. It has to mean Bomb.json,
  // even though the doubled one is loaded first.
  content_.Write("Resources/Prefabs/Bomb.json.json", R"({"name": "Doubled"})");
  // Cached first under "Prefabs/Bomb.json", which is also how the other file may be asked for.
  auto doubled = resources().LoadTemplate("Prefabs/Bomb.json.json");
  ASSERT_TRUE(doubled) << doubled.error();
  for (const char* spelt : {"Prefabs/Bomb.json", "Prefabs/Bomb", "Prefabs/Bomb.json"}) {
    auto bomb = resources().LoadTemplate(spelt);
    ASSERT_TRUE(bomb) << spelt << ": " << bomb.error();
    EXPECT_EQ((*bomb)->name(), "Bomb") << spelt;
  }
  EXPECT_EQ((*resources().LoadTemplate("Prefabs/Bomb.json.json"))->name(), "Doubled");
}

struct UnreadableFile {
  const char* name;
  // Puts something unfit at the given file. The rows' lambdas capture nothing, so they convert to
  // this plain function pointer.
  void (*place)(const ScratchContent& content, const std::string& file);
  const char* problem;  // after the file's path
};
void PrintTo(const UnreadableFile& row, std::ostream* os) { *os << row.name; }

const UnreadableFile kUnreadableFiles[] = {
    {"Pipe", [](const ScratchContent& c, const std::string& file) { c.Pipe(file); }, ": not a regular file"},
    {"LinkToADevice", [](const ScratchContent& c, const std::string& file) { c.Link(file, "/dev/zero"); },
     ": leads outside the content root (to /dev/zero)"},
    {"LinkOutOfTheRoot",
     [](const ScratchContent& c, const std::string& file) {
       // The outside file holds valid JSON, so its place alone is the reason for the refusal.
       c.WriteOutside("Secret.json", R"({"name": "Secret"})");
       c.Link(file, c.outside() / "Secret.json");
     },
     ": leads outside the content root"},
    {"Folder", [](const ScratchContent& c, const std::string& file) { c.Write(file + "/Inner.json", "{}"); },
     ": not a regular file"},
};

class UnreadableTemplates : public ScratchResources, public ::testing::WithParamInterface<UnreadableFile> {};

// Read at once and refused: never waited on, never read without end, never outside the root.
TEST_P(UnreadableTemplates, AreRefusedByTheTemplateAndAssetLoaders) {
  GetParam().place(content_, "Resources/Prefabs/Odd.json");
  const std::string file = (content_.root() / "Resources/Prefabs/Odd.json").string();
  auto asTemplate = resources().LoadTemplate("Prefabs/Odd");
  ASSERT_FALSE(asTemplate);
  // Searching backwards from position 0 can match only at the beginning, so this checks that the
  // message starts with the file's path followed by the problem.
  EXPECT_EQ(asTemplate.error().rfind(file + GetParam().problem, 0), 0u) << asTemplate.error();
  resources().SetContentRoot(content_.root());
  auto asAsset = resources().LoadAsset("Prefabs/Odd");
  ASSERT_FALSE(asAsset);
  EXPECT_EQ(asAsset.error().rfind(file + GetParam().problem, 0), 0u) << asAsset.error();
  std::vector<Settings*> all;
  // Scanning everything must also get past the odd file without taking it in.
  resources().LoadAll<Settings>("", all);
  EXPECT_TRUE(all.empty());
}

INSTANTIATE_TEST_SUITE_P(Files, UnreadableTemplates, ::testing::ValuesIn(kUnreadableFiles),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(ScratchResources, AFolderLinkedOutOfTheRootIsRefusedToo) {
  content_.WriteOutside("Prefabs/Bomb.json", R"({"name": "Bomb"})");
  // The link is a folder on the way, not the file itself, so a check of the last path part alone
  // would miss it.
  content_.Link("Resources/Prefabs", content_.outside() / "Prefabs");
  auto loaded = resources().LoadTemplate("Prefabs/Bomb");
  ASSERT_FALSE(loaded);
  EXPECT_NE(loaded.error().find("Resources/Prefabs/Bomb.json: leads outside the content root"), std::string::npos)
      << loaded.error();
}

TEST_F(ScratchResources, ResourcePathsOutOfResourcesAreRefused) {
  // "../build" would reach the build.json that SetUp wrote, so a missing file cannot explain that
  // refusal. The third path starts inside Resources and then climbs out.
  for (const char* path : {"../build", "/etc/passwd", "Prefabs/../../build", ""}) {
    auto loaded = resources().LoadTemplate(path);
    ASSERT_FALSE(loaded) << path;
    EXPECT_EQ(loaded.error(), "\"" + std::string(path) + "\" is not a path inside Resources/");
  }
}

}  // namespace
}  // namespace lb::testing
