/*
 * Checks level JSON in two ways. The first presets one runtime field in a temporary copy of a
 * shipped level, points the resources at that copy and expects the build check to refuse exactly
 * that field. The second reads the shipped scene files directly, without loading the engine's
 * scenes, and requires their end views to start hidden. Both rest on the same recursive search,
 * which returns pointers into the parsed JSON, so an edit through them changes the document that
 * is later written out.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <system_error>

#include "app/GameComponents.h"
#include "fresh_engine_fixture.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/lifecycle/World.h"
#include "platform/log/Log.h"
#include "platform/resources/Resources.h"
#include "platform/scenes/SceneManager.h"

namespace lb::game {

// What the content check says about a shipped level that presets what the race works out as it
// plays: such a file is refused, never half-believed.

}  // namespace lb::game

namespace lb::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Climbs three levels from this source file: scenarios, then tests, then the root that holds
// assets. Moving the file to another depth breaks every path built from it.
fs::path SourceTree() { return fs::absolute(fs::path(__FILE__)).parent_path().parent_path().parent_path(); }

// The pointer leads into the object's own component array, so it holds only as long as that array
// is neither resized nor replaced.
json* ComponentOf(json& object, const std::string& type) {
  if (object.contains("components"))
    for (json& component : object["components"])
      if (component.value("type", "") == type) return &component;
  return nullptr;
}

// The first object in the tree that carries a component of `type`, with its path.
json* FindObjectWith(json& objects, const std::string& type, const std::string& under, std::string& path) {
  // Depth first, each object before its children. The path is written only on a hit, so a caller
  // that passes an empty string can tell from it that nothing was found.
  for (json& object : objects) {
    const std::string here = under.empty() ? object.value("name", "") : under + "/" + object.value("name", "");
    if (ComponentOf(object, type)) {
      path = here;
      return &object;
    }
    if (object.contains("children"))
      if (json* found = FindObjectWith(object["children"], type, here, path)) return found;
  }
  return nullptr;
}

// A content root of the game's own Resources and start scene with one shipped level, changed.
class EditedLevel {
 public:
  EditedLevel(const std::string& level, const std::string& componentType, const std::string& field, json value) {
    // The process id keeps parallel runs apart and the counter keeps the cases of one run apart:
    // names end in -0, -1 and so on.
    static int made = 0;
    const fs::path source = SourceTree();
    root_ = fs::temp_directory_path() /
            ("lanebreaker-level-data-" + std::to_string(::getpid()) + "-" + std::to_string(made++));
    // A directory left behind under a reused process id would otherwise mix its files with this
    // copy.
    fs::remove_all(root_);
    fs::create_directories(root_ / "scenes");
    // Copies, not links: the reader refuses links that lead out of the content root.
    fs::copy(source / "assets" / "Resources", root_ / "Resources", fs::copy_options::recursive);
    fs::copy_file(source / "assets" / "scenes" / "Boot.json", root_ / "scenes" / "Boot.json");

    std::ifstream in(source / "assets" / "scenes" / (level + ".json"));
    json scene = json::parse(in);
    if (json* object = FindObjectWith(scene["objects"], componentType, "", objectPath_)) {
      (*ComponentOf(*object, componentType))[field] = std::move(value);
    } else {
      // Held by a placed template: the field goes in as an override of that copy.
      for (json& placed : scene["objects"]) {
        if (!placed.contains("template")) continue;
        std::ifstream file(source / "assets" / "Resources" / (placed["template"].get<std::string>() + ".json"));
        // The search takes a list of objects, so the template's single root is wrapped in an array
        // of one.
        json prefab = json::array({json::parse(file)});
        std::string inner;
        if (!FindObjectWith(prefab, componentType, "", inner)) continue;
        // Overrides are keyed by the path below the template's root, so the root's name is cut
        // off: "Root/Arm/Tip" gives "Arm/Tip", and a component on the root itself gives the empty
        // key.
        const auto slash = inner.find('/');
        const std::string within = slash == std::string::npos ? "" : inner.substr(slash + 1);
        placed["overrides"][within][componentType][field] = std::move(value);
        // The reported path starts with the placed copy's name in the scene, not with the template
        // root's own name.
        objectPath_ = placed.value("name", "") + (within.empty() ? "" : "/" + within);
        break;
      }
    }
    // The temporary stream closes at the end of the statement, so the file is complete before
    // anything reads it.
    std::ofstream(root_ / "scenes" / (level + ".json")) << scene.dump(2) << '\n';

    std::ifstream gameBuild(source / "assets" / "build.json");
    json build = json::parse(gameBuild);
    // Narrows the build to the start scene and the edited level, so other levels cannot add
    // problems; the remaining build settings stay as shipped.
    build["scenes"] = {"scenes/Boot.json", "scenes/" + level + ".json"};
    std::ofstream(root_ / "build.json") << build.dump(2) << '\n';
  }
  ~EditedLevel() {
    std::error_code ignored;
    // The error_code overload reports failure without throwing a filesystem error, which would end
    // the program if it left a destructor.
    fs::remove_all(root_, ignored);
  }
  EditedLevel(const EditedLevel&) = delete;
  EditedLevel& operator=(const EditedLevel&) = delete;

  const fs::path& root() const { return root_; }
  // Empty when the level holds no such component.
  const std::string& objectPath() const { return objectPath_; }

 private:
  fs::path root_;
  std::string objectPath_;
};

class LevelDataCheck : public lb::testing::FreshEngineTest {
 protected:
  void SetUp() override {
    FreshEngineTest::SetUp();
    lb::Log::SetConsoleEnabled(false);
    game::RegisterGameComponents(lb::ComponentRegistry::Current());
  }
  void TearDown() override {
    FreshEngineTest::TearDown();
    lb::Log::SetConsoleEnabled(true);
  }
};

struct RuntimeField {
  const char* level;
  const char* component;
  const char* field;
  json value;  // what a file might preset
};

TEST_F(LevelDataCheck, RuntimeStateOfTheRaceIsNoLevelField) {
  const RuntimeField cases[] = {
      {"Level0", "GameController", "isGameOver", true},
      {"Level0", "GameController", "bots", json::array()},
      {"Level0", "Bridge", "destroyedCount", 3},
      {"Level0", "Bridge", "destructibles", json::array()},
      {"Level0", "Bridge", "state", nullptr},
      {"Level1", "Portal", "wall", nullptr},
      {"Level1", "Portal", "particle", nullptr},
      {"Level0", "PlayerInput", "interactiveController", {{"ref", "Stage0/BlueCanon"}}},
      {"Level0", "PlayerTracker", "player", nullptr},
  };
  for (const RuntimeField& c : cases) {
    SCOPED_TRACE(std::string(c.component) + "." + c.field);
    EditedLevel edited(c.level, c.component, c.field, c.value);
    // Without the component nothing was changed, so the check would have no preset field to
    // refuse; the case fails here with a clearer message.
    if (edited.objectPath().empty()) {
      ADD_FAILURE() << c.level << " holds no " << c.component;
      continue;
    }
    // Must come before CheckBuild, and edited must outlive the check, because its destructor
    // deletes this directory at the end of each pass.
    lb::Resources::Current().SetContentRoot(edited.root());

    const lb::Problems problems = lb::SceneManager::Current().CheckBuild();
    // Exactly one problem shows that the preset field is refused and that the rest of the copy
    // passes. It also guards the access to the first line below.
    if (problems.size() != 1) {
      ADD_FAILURE() << "expected the one problem, got:\n" << problems.ToString();
      continue;
    }
    const std::string& problem = problems.lines()[0];
    EXPECT_NE(problem.find(std::string(c.level) + ".json"), std::string::npos) << problem;
    EXPECT_NE(problem.find(edited.objectPath()), std::string::npos) << problem;
    EXPECT_NE(problem.find(std::string("unknown field \"") + c.field + "\""), std::string::npos) << problem;
  }
}

// The code hides an end view when it starts, but the first frame is drawn from the data too.
TEST(ShippedLevels, StartTheirEndViewsHidden) {
  std::ifstream gameBuild(SourceTree() / "assets" / "build.json");
  const json build = json::parse(gameBuild);
  int views = 0;
  for (const std::string scenePath : build["scenes"]) {
    std::ifstream in(SourceTree() / "assets" / scenePath);
    json scene = json::parse(in);
    // Views placed from a template are read from it.
    for (json& object : scene["objects"])
      if (object.contains("template")) {
        std::ifstream placed(SourceTree() / "assets" / "Resources" / (object["template"].get<std::string>() + ".json"));
        object = json::parse(placed);
      }
    for (const char* viewType : {"LumSuccessLevelView", "LumFailLevelView"}) {
      std::string path;
      json* view = FindObjectWith(scene["objects"], viewType, "", path);
      if (!view) continue;
      ++views;
      const json* group = ComponentOf(*view, "CanvasGroup");
      ASSERT_NE(group, nullptr) << scenePath << ": " << path;
      // The fallbacks are the visible values, so a field missing from the data fails too: without
      // alpha the group reads 1.0, not 0.0.
      EXPECT_EQ(group->value("alpha", 1.0), 0.0) << scenePath << ": " << path;
      EXPECT_FALSE(group->value("interactable", true)) << scenePath << ": " << path;
      EXPECT_FALSE(group->value("blocksRaycasts", true)) << scenePath << ": " << path;
    }
  }
  // Keeps the test from passing with nothing checked, should the search stop finding the views.
  EXPECT_GE(views, 2);
}

}  // namespace
}  // namespace lb::testing
