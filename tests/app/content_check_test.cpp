/*
 * Runs the program with --check on content damaged in a known way and expects exit code 1 and
 * lines that name the damaged place. Each case copies the shipped assets into a scratch folder,
 * lets its spoil function change the copy, and then looks for the expected lines on stdout. The
 * helpers load a JSON document, change it in memory and write it back to the copy, so the source
 * tree is only read. A last test runs the same command on undamaged content and expects the exact
 * success line.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "ProgramRun.h"
#include "headless_fixture.h"

namespace lb::game {

namespace {

using lb::testing::AppFixture;
using lb::testing::ProgramOutcome;
using lb::testing::RunProgram;
using lb::testing::ScratchFolder;

namespace fs = std::filesystem;
using nlohmann::json;

// A copy of the shipped content for one case to spoil.
class ContentCopy {
 public:
  explicit ContentCopy(const ScratchFolder& scratch) : root_(scratch.path() / "content") {
    // Without the recursive option only the files directly in assets would be copied, and the
    // scenes and Resources folders would be missing.
    fs::copy(fs::path(LB_SOURCE_DIR) / "assets", root_, fs::copy_options::recursive);
  }
  const fs::path& root() const { return root_; }

  // Each stream is a temporary that closes at the end of its statement, so reading is over before
  // the same file is opened for writing and truncated. A wrong file name makes the JSON parser
  // throw, which fails the case instead of leaving the content unspoilt. The method is const
  // because it changes files, not the object.
  void Edit(const std::string& file, const std::function<void(json&)>& change) const {
    json document;
    std::ifstream(root_ / file) >> document;
    change(document);
    std::ofstream(root_ / file) << document.dump(1);
  }
  void SetScenes(const std::vector<std::string>& names) const {
    Edit("build.json", [&](json& list) {
      // Starting from an empty array means that SetScenes({}) leaves the key present with nothing
      // in it, which differs from the case that erases the key; both must give the same report.
      list["scenes"] = json::array();
      for (const auto& name : names) list["scenes"].push_back("scenes/" + name + ".json");
    });
  }
  void Remove(const std::string& file) const { fs::remove(root_ / file); }

 private:
  fs::path root_;
};

// The root object of a shipped level that holds the referee and the per-level singletons.
// The level's own object, written out in the scene in place of the shared template it places.
json& LevelObject(json& scene) {
  for (json& object : scene["objects"]) {
    if (object["name"] != "Level") continue;
    // A scene that only refers to the template has no components of its own to drop. The
    // assignment replaces the whole object, so other keys beside the reference, if there are any,
    // are lost. Only this scene's copy changes; the template file and the other levels stay as
    // they are.
    if (object.contains("template")) {
      std::ifstream in(fs::path(LB_SOURCE_DIR) / "assets" / "Resources" /
                       (object["template"].get<std::string>() + ".json"));
      object = json::parse(in);
    }
    // The reference points into the caller's document, so changes made through it are saved when
    // Edit writes that document back.
    return object;
  }
  // Throwing fails the case; returning quietly would run the check on content that was never
  // spoilt.
  throw std::runtime_error("the level has no object named Level");
}

// Drops all components of the type and does nothing when there are none. The lambda reads a const
// object, where operator[] cannot add a missing key, so each component must have a "type".
void DropComponent(json& object, const std::string& type) {
  json& components = object["components"];
  components.erase(
      std::remove_if(components.begin(), components.end(), [&](const json& c) { return c["type"] == type; }),
      components.end());
}

// The returned function runs long after this call has ended, so it holds its own copy of type. The
// inner lambda can capture by reference, because Edit calls it before returning.
std::function<void(const ContentCopy&)> LevelWithout(const std::string& type) {
  return [type](const ContentCopy& c) {
    c.Edit("scenes/Level1.json", [&](json& s) { DropComponent(LevelObject(s), type); });
  };
}

struct CheckCase {
  const char* name;
  std::function<void(const ContentCopy&)> spoil;
  std::vector<std::string> expected;  // each on stdout, the content root left out
};

void PrintTo(const CheckCase& c, std::ostream* out) { *out << c.name; }

class ContentCheckTest : public ::testing::TestWithParam<CheckCase> {};

// What the game would only find out in play, --check says first, naming the file, object and field.
TEST_P(ContentCheckTest, ReportsContentThatCannotBePlayed) {
  ScratchFolder scratch("content-check");
  const ContentCopy content(scratch);
  GetParam().spoil(content);
  const ProgramOutcome run = RunProgram(scratch, "--check --assets '" + content.root().string() + "'");
  EXPECT_EQ(run.code, 1) << run.out << run.err;
  // The cases list paths relative to the content root. Putting the full root in front makes sure
  // that the report names a file of this copy.
  const std::string root = content.root().string() + "/";
  // The expected lines are a minimum: further reports in the output do not fail the case.
  for (const std::string& line : GetParam().expected)
    EXPECT_NE(run.out.find(root + line), std::string::npos) << "missing: " << line << "\nin:\n" << run.out;
  EXPECT_EQ(run.out.find("content ok"), std::string::npos) << run.out;
}

// Many faults have knock-on effects, so a case lists each report that the damage must cause, and
// the position in scenes[...] counts from 0 with the start scene included.
INSTANTIATE_TEST_SUITE_P(
    Cases, ContentCheckTest,
    ::testing::Values(
        // The build list: the start scene first, then the levels by number from 0.
        CheckCase{"EmptyBuildList", [](const ContentCopy& c) { c.SetScenes({}); }, {"build.json: scenes: none listed"}},
        CheckCase{"BuildListWithoutScenes",
                  [](const ContentCopy& c) { c.Edit("build.json", [](json& list) { list.erase("scenes"); }); },
                  {"build.json: scenes: none listed"}},
        CheckCase{"OnlyTheStartScene",
                  [](const ContentCopy& c) { c.SetScenes({"Boot"}); },
                  {"build.json: scenes: no level after the start scene"}},
        CheckCase{"NoStartScene",
                  [](const ContentCopy& c) {
                    // With Boot gone, the first entry is a level, and that scene also lacks the
                    // load service expected of a start scene, so one change must bring two
                    // reports.
                    c.SetScenes({"Level0", "Level1", "Level2"});
                  },
                  {"build.json: scenes[0]: \"scenes/Level0.json\" is a level; the start scene",
                   "scenes/Level0.json: no active LumLevelLoadService"}},
        CheckCase{"StartSceneNotFirst",
                  [](const ContentCopy& c) {
                    // All four scenes are present and only the first two are swapped, so the order
                    // alone is at fault.
                    c.SetScenes({"Level0", "Boot", "Level1", "Level2"});
                  },
                  {"build.json: scenes[0]: \"scenes/Level0.json\" is a level; the start scene"}},
        CheckCase{"StartSceneWithoutTheLevelFlow",
                  [](const ContentCopy& c) { c.Edit("scenes/Boot.json", [](json& s) { s["objects"].erase(0); }); },
                  {"scenes/Boot.json: no active LumLevelLoadService"}},
        CheckCase{"EndListenerApartFromTheLoadService",
                  [](const ContentCopy& c) {
                    // The listener moves from the LevelFlow object to a new one, so the scene
                    // still contains it. The check must therefore look on the object that holds
                    // the load service and not just anywhere in the scene.
                    c.Edit("scenes/Boot.json", [](json& s) {
                      DropComponent(s["objects"][0], "LumLevelEndEventsListener");
                      // The nested braces make "components" an array with one object in it; with
                      // one pair fewer, nlohmann's json would build a plain object.
                      s["objects"].push_back(
                          {{"name", "Listener"}, {"components", {{{"type", "LumLevelEndEventsListener"}}}}});
                    });
                  },
                  {"scenes/Boot.json: object \"LevelFlow\": no LumLevelEndEventsListener"}},
        CheckCase{"LevelsNotNumberedFromZero",
                  [](const ContentCopy& c) {
                    c.SetScenes({"Boot", "Level1", "Level2"});
                  },
                  {"build.json: scenes: no level numbered 0"}},
        CheckCase{"RepeatedLevel",
                  [](const ContentCopy& c) {
                    // The second Level0 stands where level 1 belongs, so both the repeat and the
                    // gap in the numbering are reported.
                    c.SetScenes({"Boot", "Level0", "Level0"});
                  },
                  {"build.json: scenes[2]: \"scenes/Level0.json\" repeats level number 0 of scenes[1]",
                   "build.json: scenes: no level numbered 1"}},
        // What every level must provide.
        CheckCase{"LevelWithoutGameController",
                  LevelWithout("GameController"),
                  {"scenes/Level1.json: no active GameController"}},
        CheckCase{
            "LevelWithoutStageManager", LevelWithout("StageManager"), {"scenes/Level1.json: no active StageManager"}},
        CheckCase{"LevelWithoutColorRegistryContainer",
                  LevelWithout("ColorRegistryContainer"),
                  {"scenes/Level1.json: no active ColorRegistryContainer"}},
        CheckCase{"LevelWithoutStateContainer",
                  LevelWithout("StateContainer"),
                  {"scenes/Level1.json: no active StateContainer"}},
        CheckCase{"SingletonsOnAnInactiveObject",
                  [](const ContentCopy& c) {
                    // The components are still there, but on an inactive object they must count as
                    // absent.
                    c.Edit("scenes/Level2.json", [](json& s) { LevelObject(s)["active"] = false; });
                  },
                  {"scenes/Level2.json: no active GameController", "scenes/Level2.json: no active StateContainer"}},
        // Templates the game loads by resource path, and their bases.
        CheckCase{"BrokenCollectableBall",
                  [](const ContentCopy& c) {
                    // The field that the other cases set is "color", so this adds a name that
                    // ColorType does not have.
                    c.Edit("Resources/Prefabs/CollectableBombs/Green.json",
                           [](json& prefab) { prefab["overrides"][""]["ColorType"]["colour"] = "Green"; });
                  },
                  {"Resources/Prefabs/CollectableBombs/Green.json"}},
        CheckCase{"BrokenCollectableBallBase",
                  [](const ContentCopy& c) {
                    // The damage is in the shared base, and the report must name the base file
                    // itself, not only the prefabs built on it.
                    c.Edit("Resources/Prefabs/CollectableBomb.json", [](json& prefab) {
                      prefab["components"].push_back({{"type", "NoSuchComponent"}});
                    });
                  },
                  {"Resources/Prefabs/CollectableBomb.json"}},
        CheckCase{"TwoCollectableBallsOfOneColour",
                  [](const ContentCopy& c) {
                    // Green's ball now says Blue, which leaves two Blue balls and no Green one.
                    // The first report names the file with the repeated colour; the second names
                    // the folder, as no single file stands for the missing colour.
                    c.Edit("Resources/Prefabs/CollectableBombs/Green.json",
                           [](json& prefab) { prefab["overrides"][""]["ColorType"]["color"] = "Blue"; });
                  },
                  {"Resources/Prefabs/CollectableBombs/Green.json: object \"GreenCollectableBomb\": ColorType.color: "
                   "Blue is already the colour of \"Prefabs/CollectableBombs/Blue\"",
                   "Resources/Prefabs/CollectableBombs/: no collectable ball of colour Green"}},
        CheckCase{"CollectableBallWithoutColour",
                  [](const ContentCopy& c) {
                    // The component has to go from the base, or Pink would still inherit it.
                    c.Edit("Resources/Prefabs/CollectableBomb.json",
                           [](json& prefab) { DropComponent(prefab, "ColorType"); });
                    // Pink's own override of the component goes too, since it would otherwise
                    // refer to something that the base no longer has.
                    c.Edit("Resources/Prefabs/CollectableBombs/Pink.json",
                           [](json& prefab) { prefab["overrides"][""].erase("ColorType"); });
                  },
                  {"Resources/Prefabs/CollectableBombs/Pink.json: object \"PinkCollectableBomb\": no ColorType"}},
        CheckCase{"MissingCannonBallOfAColour",
                  [](const ContentCopy& c) { c.Remove("Resources/Prefabs/ExplosiveBombs/Pink.json"); },
                  {"Resources/Prefabs/ExplosiveBombs/Pink.json"}},
        CheckCase{"CannonBallOfAnotherColour",
                  [](const ContentCopy& c) {
                    // Without its override the ball falls back to None, which no longer matches
                    // the cannon that fires it.
                    c.Edit("Resources/Prefabs/ExplosiveBombs/Green.json",
                           [](json& prefab) { prefab["overrides"][""].erase("ColorType"); });
                  },
                  {"Resources/Prefabs/ExplosiveBombs/Green.json: object \"GreenExplosiveBomb\": ColorType.color: "
                   "None, but Green's cannon fires it"}},
        CheckCase{"BrokenBackpackBallBase",
                  [](const ContentCopy& c) {
                    c.Edit("Resources/Prefabs/BackpackBomb.json", [](json& prefab) {
                      prefab["components"].push_back({{"type", "NoSuchComponent"}});
                    });
                  },
                  {"Resources/Prefabs/BackpackBomb.json"}},
        // Animation controllers, which leave their animators still when bad.
        CheckCase{"BrokenAnimationController",
                  [](const ContentCopy& c) {
                    c.Edit("Resources/Animation/Guard.json", [](json& a) { a["layers"] = json::array(); });
                  },
                  {"Resources/Animation/Guard.json: animation controller 'Animation/Guard': needs at least one layer"}},
        CheckCase{"UnknownStateBehaviour",
                  [](const ContentCopy& c) {
                    // The state at index 1 is "Run", the name expected in the report. The braces
                    // make a one-element array, since behaviours is a list.
                    c.Edit("Resources/Animation/Character.json",
                           [](json& a) { a["layers"][0]["states"][1]["behaviours"] = {"NoSuchBehaviour"}; });
                  },
                  {"Resources/Animation/Character.json: layer \"Base Layer\", state \"Run\": behaviours: unknown state "
                   "behaviour \"NoSuchBehaviour\""}}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST(ContentCheck, ShippedContentAndTheHeadlessFixtureAreOk) {
  ScratchFolder scratch("content-check");
  // The counts include the start scene: the fixture has levels 0 and 1 and so 3 scenes. Adding a
  // scene to the shipped build list means raising the 7.
  for (const auto& [root, scenes] : {std::pair{fs::path(LB_SOURCE_DIR) / "assets", 7}, {AppFixture("headless"), 3}}) {
    const ProgramOutcome run = RunProgram(scratch, "--check --assets '" + root.string() + "'");
    EXPECT_EQ(run.code, 0) << root << '\n' << run.out << run.err;
    // The whole output is compared, so even one additional line on stdout fails the test.
    EXPECT_EQ(run.out, "content ok: " + std::to_string(scenes) + " scenes\n") << root;
  }
}

}  // namespace

}  // namespace lb::game
