/*
 * Checks loading of data assets from the fixtures folder: caching, references between assets,
 * refusals with their messages, folder scans and the choice of content root. Loading by class
 * returns a pointer or null, LoadAsset returns a result that can carry an error text, and LoadAll
 * and FindObjectsOfTypeAll fill a vector given by the caller. Loaded assets go away with the
 * world, so a reset ends them.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/data/content_fixture.h"
#include "platform/log/Log.h"

namespace lb::testing {
namespace {

class ResourcesTest : public ContentTest {
 protected:
  void SetUp() override {
    ContentTest::SetUp();
    Resources::Current().SetContentRoot(std::filesystem::path(__FILE__).parent_path() / "fixtures");
  }
  static Resources& resources() { return Resources::Current(); }

  template <class T>
  static std::vector<std::string> Titles(const std::vector<T*>& assets) {
    std::vector<std::string> titles;
    for (const T* asset : assets) titles.push_back(asset->title);
    return titles;
  }
};

TEST_F(ResourcesTest, DataAssetLoadsOnceWithItsFields) {
  Settings* main = resources().Load<Settings>("Settings/Main");
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->gravity, 20.0f);
  EXPECT_EQ(main->title, "main");
  EXPECT_EQ(main->name(), "Main");
  EXPECT_EQ(main->resourcePath(), "Settings/Main");
  EXPECT_EQ(main->loadedCalls, 1);
  EXPECT_EQ(resources().Load<Settings>("Settings/Main"), main);
  // The second load returned the same object and must not run its loaded step again.
  EXPECT_EQ(main->loadedCalls, 1);
}

TEST_F(ResourcesTest, DataAssetsMayReferToEachOther) {
  Settings* main = resources().Load<Settings>("Settings/Main");
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(main->fallback);
  EXPECT_EQ(main->fallback->title, "spare");
  // The fallback points back to main; loading must neither go round this circle without end nor
  // build a second main.
  EXPECT_EQ(main->fallback->fallback.get(), main);
}

TEST_F(ResourcesTest, AnotherClassOrAMissingFileGivesNothingQuietly) {
  LogCapture log;
  // Main holds a Settings, so asking for another class gives null just as a missing file does, and
  // neither is logged as an error.
  EXPECT_EQ(resources().Load<OtherSettings>("Settings/Main"), nullptr);
  EXPECT_EQ(resources().Load<Settings>("Settings/Nope"), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error, ""), 0u);
}

struct BrokenAsset {
  const char* path;
  const char* problem;
};
void PrintTo(const BrokenAsset& row, std::ostream* os) { *os << row.path; }

class BrokenAssets : public ResourcesTest, public ::testing::WithParamInterface<BrokenAsset> {};

TEST_P(BrokenAssets, AreRefusedWithTheirProblemLogged) {
  LogCapture log;
  auto loaded = resources().LoadAsset(GetParam().path);
  ASSERT_FALSE(loaded);
  EXPECT_NE(loaded.error().find(GetParam().problem), std::string::npos) << loaded.error();
  EXPECT_TRUE(log.Contains(LogLevel::Error, GetParam().problem));
  // A refused asset must not stay behind as a half-filled object.
  std::vector<Settings*> all;
  resources().FindObjectsOfTypeAll(all);
  EXPECT_TRUE(all.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, BrokenAssets,
    ::testing::Values(
        BrokenAsset{"Broken/BadField", R"(Broken/BadField.json: Settings.gravity: expected a number, got "heavy")"},
        BrokenAsset{"Broken/ObjectRef",
                    "Broken/ObjectRef.json: Settings.spawnPoint: references to objects are not possible here"},
        BrokenAsset{"Broken/UnknownType", R"(Broken/UnknownType.json: unknown data asset type "Nonsense")"},
        BrokenAsset{"Broken/NotJson", "Broken/NotJson.json: not valid JSON"},
        BrokenAsset{"Prefabs/Bomb", "Prefabs/Bomb.json: expected a data asset"}));

TEST_F(ResourcesTest, LoadAllFindsTheAssetsOfAClassUnderAFolderInPathOrder) {
  std::vector<Settings*> settings;
  resources().LoadAll("Settings", settings);
  // The order follows the paths, not the titles, since "main" comes before "deep".
  EXPECT_EQ(Titles(settings), (std::vector<std::string>{"main", "deep", "spare"}));

  std::vector<OtherSettings*> others;
  resources().LoadAll("", others);
  ASSERT_EQ(others.size(), 1u);
  EXPECT_EQ(others[0]->level, 3);

  std::vector<Settings*> none;
  resources().LoadAll("Nowhere", none);
  EXPECT_TRUE(none.empty());
}

TEST_F(ResourcesTest, LoadAllOfTheWholeRootSkipsTemplatesAndBrokenFiles) {
  LogCapture log;
  std::vector<Settings*> settings;
  resources().LoadAll("", settings);
  EXPECT_EQ(settings.size(), 3u);
  // Four errors match the four rows under Broken/ in the table above; the scan goes on past them
  // and still finds the three good assets.
  EXPECT_EQ(log.Count(LogLevel::Error, "Broken/"), 4u);
}

TEST_F(ResourcesTest, FindObjectsOfTypeAllSeesWhatIsLoadedSoFar) {
  std::vector<Settings*> found;
  resources().FindObjectsOfTypeAll(found);
  EXPECT_TRUE(found.empty());
  resources().Load<Settings>("Settings/Main");  // and its fallback with it
  resources().FindObjectsOfTypeAll(found);
  // "deep" is missing because nothing has loaded it yet; this search does not read further files.
  EXPECT_EQ(Titles(found), (std::vector<std::string>{"main", "spare"}));
}

TEST_F(ResourcesTest, AssetsGoWithTheWorld) {
  // Held in a Ref, which turns false once the asset is gone; a raw pointer could not be tested
  // after the reset.
  Ref<Settings> main = resources().Load<Settings>("Settings/Main");
  ASSERT_TRUE(main);
  World::Reset();
  EXPECT_FALSE(main);
}

TEST_F(ResourcesTest, PathsOutsideResourcesAreRefused) {
  for (const char* path : {"../build", "/etc/passwd", ""}) {
    auto loaded = resources().LoadTemplate(path);
    ASSERT_FALSE(loaded) << path;
    EXPECT_NE(loaded.error().find("is not a path inside Resources/"), std::string::npos) << loaded.error();
  }
}

// Uses the plain engine fixture, since ResourcesTest sets a root in SetUp and would hide the
// environment variable.
TEST_F(EngineTest, ContentRootIsTheEnvironmentsUnlessSet) {
  const char* before = std::getenv("LB_ASSETS");
  // Copied before setenv, because the text getenv points to may change with the environment. The
  // pointer itself still tells an unset variable from an empty one when the old state is put back.
  const std::string saved = before ? before : "";
  setenv("LB_ASSETS", "/from/environment", 1);
  EXPECT_EQ(Resources::Current().contentRoot(), std::filesystem::path("/from/environment"));
  Resources::Current().SetContentRoot("elsewhere");
  EXPECT_EQ(Resources::Current().contentRoot(), std::filesystem::path("elsewhere"));
  if (before)
    setenv("LB_ASSETS", saved.c_str(), 1);
  else
    unsetenv("LB_ASSETS");
}

}  // namespace
}  // namespace lb::testing
