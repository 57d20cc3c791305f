/*
 * Runs the program with --check on edited copies of the "race" fixture and compares its exit code
 * and output with what each edit should cause. A RaceLevel copies the fixture into a scratch
 * folder and holds the level as JSON; a case's function edits that JSON, Save writes it back and
 * Check starts the program on the copy. The order matters, because the program reads the file and
 * not the JSON in memory. Broken levels must exit with 1 and print each expected line once;
 * playable variants must exit with 0.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "ProgramRun.h"
#include "headless_fixture.h"

namespace lb::game {

namespace {

using lb::testing::AppFixture;
using lb::testing::Lines;
using lb::testing::ProgramOutcome;
using lb::testing::RunProgram;
using lb::testing::ScratchFolder;

namespace fs = std::filesystem;
using nlohmann::json;

// The "race" fixture: two stages on one straight track. Stage0 is a field where the player and
// the three bots start, with a cannon per colour and a bridge per colour closed by a wall of its
// colour; Stage1, reached over the bridges, holds the finish line and no cannon. Every ground
// edge has a curb or rail. Each case edits its own copy of the level.
class RaceLevel {
 public:
  // The copy has to come first, since the level is then parsed from the copied file; a file that
  // is missing or not JSON throws here.
  explicit RaceLevel(const ScratchFolder& scratch) : root_(scratch.path() / "content") {
    fs::copy(AppFixture("race"), root_, fs::copy_options::recursive);
    std::ifstream(root_ / kFile) >> scene_;
  }
  const fs::path& root() const { return root_; }
  json& scene() { return scene_; }
  // Edits live in scene_ alone until this runs. The temporary stream closes at the end of the
  // statement, so the text is on disk before the program starts.
  void Save() const { std::ofstream(root_ / kFile) << scene_.dump(1); }

  // The object at "Stage0/BlueCannon".
  json& At(std::string_view path) {
    // Holds the object reached so far. Null means the search is still at the top, in the scene's
    // "objects"; after that each name is looked up in the "children" of the object before it.
    json* found = nullptr;
    std::istringstream names{std::string(path)};
    for (std::string name; std::getline(names, name, '/');) {
      json& level = found ? found->at("children") : scene_.at("objects");
      found = nullptr;
      // The loop doesn't stop at a match, so among siblings of the same name the last one wins. An
      // object without a name compares as empty text.
      for (json& object : level)
        if (object.value("name", "") == name) found = &object;
      if (!found) throw std::runtime_error("no object " + std::string(path));
    }
    // Reached with null only for an empty path, which yields no names and so never enters the
    // loop.
    if (!found) throw std::runtime_error("no object " + std::string(path));
    return *found;
  }
  void Remove(std::string_view parent, std::string_view name) {
    // On an object without children this creates a null entry, which iterates as empty, so the
    // call ends in the throw below.
    json& children = At(parent)["children"];
    for (auto child = children.begin(); child != children.end(); ++child)
      if ((*child)["name"] == name) {
        // Erasing invalidates the iterator, so the function must return at once.
        children.erase(child);
        return;
      }
    throw std::runtime_error("no object " + std::string(name));
  }
  // A missing "children" entry starts as null and becomes an array on the first push. The push may
  // move the siblings, so references taken earlier with At into this parent's children must not be
  // used afterwards.
  void Add(std::string_view parent, json object) { At(parent)["children"].push_back(std::move(object)); }
  // Relies on the component that holds the stage data being the first one on the stage object.
  json& StageData(std::string_view stage) { return At(stage)["components"][0]["stageData"]; }
  // The component of that type on the object.
  json& Component(std::string_view path, std::string_view type) {
    for (json& component : At(path)["components"])
      if (component["type"] == type) return component;
    throw std::runtime_error("no " + std::string(type) + " on " + std::string(path));
  }

  // Takes off the first component of that type and throws if there is none, so a case can't
  // quietly test an unchanged level.
  void DropComponent(std::string_view path, std::string_view type) {
    json& components = At(path)["components"];
    for (auto component = components.begin(); component != components.end(); ++component)
      if ((*component)["type"] == type) {
        components.erase(component);
        return;
      }
    throw std::runtime_error("no " + std::string(type) + " on " + std::string(path));
  }

  // Used both to find the file in the copy and to build the path that starts each reported line.
  static constexpr std::string_view kFile = "scenes/Level0.json";

 private:
  fs::path root_;
  json scene_;
};

// A static box on the Default layer: no ground, but a bound, and in the way of shots.
json Box(std::string name, json position, json size) {
  // Heights follow from centre and size: position y 1 with size y 2 covers 0 to 2. Under a parent,
  // the position is relative to that parent.
  json box = {{"name", std::move(name)}, {"position", std::move(position)}, {"components", json::array()}};
  box["components"].push_back({{"type", "BoxCollider"}, {"size", std::move(size)}});
  return box;
}

// Sees what is on disk, so an edited level needs Save first.
ProgramOutcome Check(const ScratchFolder& scratch, const RaceLevel& level) {
  return RunProgram(scratch, "--check --assets '" + level.root().string() + "'");
}

// The line starts with the expected text, in which "..." stands for any text.
bool Matches(const std::string& line, const std::string& expected) {
  // Here at is where the unmatched rest of the line begins, and from is where the next part of the
  // expected text begins.
  std::size_t at = 0;
  std::size_t from = 0;
  // No loop condition is needed: the part after the last "..." returns true or false. Expected
  // text ending in "...", such as "at (-11...", leaves an empty last part, which matches anywhere.
  for (std::size_t gap = expected.find("...");; gap = expected.find("...", from)) {
    const std::string part = expected.substr(from, gap == std::string::npos ? std::string::npos : gap - from);
    // The first part must open the line. Later parts take their leftmost match after the previous
    // one, which leaves the most text for the parts that follow.
    const std::size_t found = from == 0 ? (line.starts_with(part) ? 0 : std::string::npos) : line.find(part, at);
    if (found == std::string::npos) return false;
    at = found + part.size();
    if (gap == std::string::npos) return true;
    from = gap + 3;
  }
}

struct RaceCase {
  const char* name;
  // Changes the level in memory only; the test saves it afterwards.
  std::function<void(RaceLevel&)> spoil;
  std::vector<std::string> expected;  // each once on stdout, after "<content root>/scenes/Level0.json: "
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const RaceCase& c, std::ostream* out) { *out << c.name; }

class RaceCheckTest : public ::testing::TestWithParam<RaceCase> {};

// The baseline for the broken cases: with the unedited copy accepted, a report there comes from
// the edit. No Save is needed, as nothing was changed.
TEST(RaceCheck, TheFixtureLevelPassesEveryRule) {
  ScratchFolder scratch("race-check");
  const RaceLevel level(scratch);
  const ProgramOutcome run = Check(scratch, level);
  EXPECT_EQ(run.code, 0) << run.out << run.err;
  EXPECT_EQ(run.out, "content ok: 2 scenes\n");
}

// Each broken copy is reported on the object at fault, once.
TEST_P(RaceCheckTest, ReportsWhatTheRacersCannotDo) {
  ScratchFolder scratch("race-check");
  RaceLevel level(scratch);
  GetParam().spoil(level);
  level.Save();
  const ProgramOutcome run = Check(scratch, level);
  EXPECT_EQ(run.code, 1) << run.out << run.err;
  const std::string prefix = (level.root() / RaceLevel::kFile).string() + ": ";
  // Output lines that match no expected text don't fail the test, so a case lists just the reports
  // it is about.
  for (const std::string& wanted : GetParam().expected) {
    const std::vector<std::string> lines = Lines(run.out);
    const auto count = std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
      return line.starts_with(prefix) && Matches(line.substr(prefix.size()), wanted);
    });
    // Zero means the fault was missed, and two or more means it was reported repeatedly; both
    // fail.
    EXPECT_EQ(count, 1) << "wanted once: " << wanted << "\nin:\n" << run.out;
  }
}

// Ground far off the track, joined to nothing.
json Island() {
  // Spans x -43 to -37 and z -9 to -3 with its top at y 0. The layer is what turns the plain box
  // into ground.
  json island = Box("Island", {-40, -0.5, -6}, {6, 1, 6});
  island["layer"] = "Ground";
  return island;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RaceCheckTest,
    ::testing::Values(
        // How many edges and where the first lies come from the bake; the object and the rule do not.
        RaceCase{"UnboundedEdge",
                 [](RaceLevel& l) { l.Remove("Stage0", "CurbLeft"); },
                 {"object \"Stage0/Field\": ... without a bound (nothing 0.3 m high within 1 m outward), the first "
                  "at (-11..."}},
        RaceCase{"CurbTooLow",
                 [](RaceLevel& l) {
                   // Position and height change together so that the curb still stands on y 0:
                   // centre 0.125 and height 0.25 put its top at 0.25 m, just under the 0.3 m a
                   // bound needs.
                   json& curb = l.At("Stage0/CurbLeft");
                   curb["position"][1] = 0.125;
                   curb["components"][0]["size"][1] = 0.25;
                 },
                 {"object \"Stage0/Field\": ... without a bound"}},
        RaceCase{"UnboundedBridgeSide",
                 [](RaceLevel& l) { l.Remove("Stage0", "PinkRailRight"); },
                 {"object \"Stage0/PinkBridge\": ... without a bound ... the first at (3..."}},
        RaceCase{
            "CannonSpotBoxedIn",
            [](RaceLevel& l) {
              // Around (-7.5, 0, -3.5), where the Blue racer stands at its cannon.
              json ring = {{"name", "Ring"},
                           {"position", {-7.5, 0, -3.5}},
                           {"components", {{{"type", "NavMeshObstacle"}}}},
                           {"children", json::array()}};
              // The four walls leave no gap at the corners: each is 3.3 long, reaching 1.65 either
              // way, which is where the outer faces of its neighbours lie (1.5 plus half of 0.3).
              ring["children"].push_back(Box("N", {0, 1, 1.5}, {3.3, 2, 0.3}));
              ring["children"].push_back(Box("S", {0, 1, -1.5}, {3.3, 2, 0.3}));
              ring["children"].push_back(Box("E", {1.5, 1, 0}, {0.3, 2, 3.3}));
              ring["children"].push_back(Box("W", {-1.5, 1, 0}, {0.3, 2, 3.3}));
              l.Add("Stage0", ring);
            },
            {"object \"Stage0/BlueCannon\": the Blue racer cannot reach its standing spot from its start of stage 0"}},
        RaceCase{"BallGridOnAnIsland",
                 [](RaceLevel& l) {
                   // The grid's new position is the centre of the island, so its points have
                   // ground under them and what fails is the way there.
                   l.Add("Stage0", Island());
                   l.At("Stage0/Balls")["position"] = {-40, 0, -6};
                 },
                 {"object \"Stage0/Balls\": the Blue racer cannot reach 8 of the 8 points of this ball grid from its "
                  "start of stage 0",
                  "object \"Stage0/Balls\": the Purple racer cannot reach 8 of the 8 points of this ball grid from its "
                  "start of stage 0"}},
        RaceCase{"PassNotReachable",
                 [](RaceLevel& l) {
                   // A bridge whose near end opens onto nothing but an island.
                   l.Add("Stage0", Island());
                   // Bridge and wall move to x -40 together, so the wall stays with the bridge it
                   // closes.
                   l.At("Stage0/GreenBridge")["position"] = {-40, -0.25, 0};
                   l.At("Stage0/GreenWall")["position"] = {-40, 0, -2};
                 },
                 {"object \"Stage0/GreenBridge\": the Green racer cannot reach the near side of this pass from its "
                  "start of stage 0"}},
        RaceCase{"MissingCannonForAColour",
                 [](RaceLevel& l) { l.StageData("Stage0")["canons"].erase(2); },
                 {"object \"Stage0\": no cannon for the Pink racer"}},
        RaceCase{"MissingPassForAColour",
                 [](RaceLevel& l) { l.StageData("Stage0")["passes"].erase(3); },
                 {"object \"Stage0\": no pass for the Purple racer"}},
        RaceCase{"TwoCannonsOfOneColour",
                 [](RaceLevel& l) {
                   // A copy, not a reference: it is renamed and moved without touching the
                   // original, and it outlives the push into the same children.
                   json second = l.At("Stage0/GreenCannon");
                   second["name"] = "GreenCannon2";
                   second["position"] = {-2.5, 0, -6};
                   l.Add("Stage0", second);
                   // The stage lists its cannons by path, so the new object has to be entered here
                   // as well.
                   l.StageData("Stage0")["canons"].push_back({{"ref", "Stage0/GreenCannon2"}});
                 },
                 {"object \"Stage0\": 2 cannons for the Green racer (\"Stage0/GreenCannon\", \"Stage0/GreenCannon2\"); "
                  "a stage holds one shared cannon or one per colour"}},
        // Without a colour a pass serves every racer, so it must be the stage's only one.
        RaceCase{"SharedPassBesideOwnPass",
                 [](RaceLevel& l) { l.DropComponent("Stage0/BlueBridge", "ColorType"); },
                 {"object \"Stage0\": 2 passes for the Green racer (\"Stage0/BlueBridge\", \"Stage0/GreenBridge\")"}},
        RaceCase{"WallOutOfRange",
                 [](RaceLevel& l) {
                   // Still guarding its bridge, whose box now reaches far down the track.
                   l.Component("Stage0/PurpleBridge", "Bridge")["bridgeSize"] = {2, 6, 200};
                   l.At("Stage0/PurpleWall")["position"] = {7.5, 0, 90};
                 },
                 {"object \"Stage0/PurpleBridge\": \"Stage0/PurpleWall\" cannot be hit from \"Stage0/PurpleCannon\" "
                  "at any aim or power"}},
        RaceCase{"WallBehindAHighBlock",
                 [](RaceLevel& l) {
                   // Reaches from y 0 to 20 and from x 0 to 5, a thin slab across the line of fire
                   // at z 9.
                   l.Add("Stage0", Box("Block", {2.5, 10, 9}, {5, 20, 0.5}));
                 },
                 {"object \"Stage0/PinkBridge\": \"Stage0/PinkWall\" cannot be hit from \"Stage0/PinkCannon\" at any "
                  "aim or power"}},
        RaceCase{"BridgeWithoutGuards",
                 [](RaceLevel& l) { l.Remove("Stage0", "BlueWall"); },
                 {"object \"Stage0/BlueBridge\": no wall or guard closes this pass, so it never opens"}},
        RaceCase{"CastleWithoutAPlayerCannon",
                 [](RaceLevel& l) {
                   // The castle takes the finish line's place, so the stage still has a finish and
                   // what it lacks is a cannon, as Stage1 has none.
                   l.Remove("Stage1", "Finish");
                   l.Add("Stage1", {{"template", "Prefabs/Castle"}, {"name", "Castle"}, {"position", {0, 0, 6}}});
                 },
                 {"object \"Stage1\": no cannon for the Blue racer to knock down the castle \"Stage1/Castle\""}},
        RaceCase{"NoFinish",
                 [](RaceLevel& l) { l.Remove("Stage1", "Finish"); },
                 {"object \"Stage1\": the last stage has no finish (a castle to knock down or a finish line)"}},
        RaceCase{"FinishLineOffTheTrack",
                 [](RaceLevel& l) {
                   l.Add("Stage1", Island());
                   l.At("Stage1/Finish")["position"] = {-40, 0, -6};
                 },
                 {"object \"Stage1/Finish\": the Blue racer cannot reach this finish line from its start of stage 1"}}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// What the stage manager serves and play gets past, the check accepts.
TEST(RaceCheck, AcceptsLevelsThatCanBePlayed) {
  const std::vector<std::pair<const char*, std::function<void(RaceLevel&)>>> cases = {
      {"a guard behind the wall, hit once the wall is down",
       [](RaceLevel& l) {
         l.Add("Stage0", {{"template", "Prefabs/Guards/Green"}, {"name", "GreenGuard"}, {"position", {-2.5, 0, 12}}});
       }},
      {"one uncoloured bridge serving every racer",
       [](RaceLevel& l) {
         // Differs from SharedPassBesideOwnPass in the next statement, which cuts the stage's
         // passes down to this one bridge.
         l.DropComponent("Stage0/BlueBridge", "ColorType");
         l.StageData("Stage0")["passes"] = json::array({{{"ref", "Stage0/BlueBridge"}}});
       }},
      {"a block standing on open ground: the mesh keeps clear of it, and no one can fall there",
       [](RaceLevel& l) {
         l.Add("Stage1", Box("Block", {6, 0.5, -2}, {1.5, 1, 1.5}));
       }},
      {"a curb ending where the ground goes on",
       [](RaceLevel& l) {
         // Runs from z -6 to -2 and ends with ground on both sides, so its ends are not edges that
         // need a bound.
         l.Add("Stage1", Box("Divider", {-3, 0.25, -4}, {0.2, 0.5, 4}));
       }},
      {"a castle with the player's cannon on the last stage",
       [](RaceLevel& l) {
         l.Remove("Stage1", "Finish");
         l.Add("Stage1", {{"template", "Prefabs/Castle"}, {"name", "Castle"}, {"position", {0, 0, 6}}});
         l.Add("Stage1", {{"template", "Prefabs/Cannons/Blue"}, {"name", "BlueCannon"}, {"position", {-7.5, 0, -4}}});
         // Without this entry the level would match CastleWithoutAPlayerCannon in having no cannon
         // listed for the stage.
         l.StageData("Stage1")["canons"] = json::array({{{"ref", "Stage1/BlueCannon"}}});
       }},
  };
  for (const auto& [name, change] : cases) {
    // A new folder and copy for each case keeps one change from leaking into the next.
    ScratchFolder scratch("race-check");
    RaceLevel level(scratch);
    change(level);
    level.Save();
    const ProgramOutcome run = Check(scratch, level);
    EXPECT_EQ(run.code, 0) << name << '\n' << run.out << run.err;
  }
}

}  // namespace

}  // namespace lb::game
