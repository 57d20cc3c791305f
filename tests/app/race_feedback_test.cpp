#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/Autopilot.h"
#include "app/GameStart.h"
#include "app/HeadlessHost.h"
#include "game_fixture.h"
#include "platform/lifecycle/World.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Graphic.h"
#include "player/BodyBackpack.h"
#include "ui/CarriedBallsCounter.h"

namespace lb::game {

// The feedback of whole races on the shipped levels, read from the interface as a player sees it:
// who the banner names, what the end view says and whether the counters kept up with the balls.
namespace {

struct FeedbackCase {
  const char* name;
  int level;
  std::uint32_t seed;
  bool autopilot;
  const char* banner;  // the first-arrival banner's text
  const char* view;    // the end view that says the result
  const char* title;   // its title
  const char* detail;  // its line below the title
};
void PrintTo(const FeedbackCase& c, std::ostream* out) { *out << c.name; }

// What the interface showed over one race.
struct Seen {
  std::string banner;
  std::string title;
  std::string detail;
  int framesCounted = 0;
  int maxCarried = 0;       // most balls the player carried at once
  bool playerShot = false;  // the player's count went down at least once
  std::vector<std::string> countMismatches;
};

std::string TextAt(std::string_view path) {
  const lb::GameObject* canvas = lb::World::Current().FindGameObject("Canvas");
  const lb::Transform* found = canvas ? canvas->transform().Find(path) : nullptr;
  const lb::Text* text = found ? found->GetComponent<lb::Text>() : nullptr;
  return text ? text->text : "<no text at " + std::string(path) + ">";
}

class RaceFeedbackTest : public lb::testing::ShippedGameTest, public ::testing::WithParamInterface<FeedbackCase> {
 protected:
  // Before each race frame, every racer's label must show what the racer carried at the end of
  // the frame before.
  static void CheckCounters(Seen& seen, int& lastPlayerCount) {
    const auto* counter = lb::World::Current().FindObjectOfType<CarriedBallsCounter>();
    if (!counter) return;
    std::vector<BodyBackpack*> racers;
    lb::World::Current().FindObjectsOfType(racers);
    for (const BodyBackpack* racer : racers) {
      const int shown = counter->ShownCount(*racer);
      if (shown != racer->BombCount() && seen.countMismatches.size() < 5)
        seen.countMismatches.push_back(racer->gameObject().name() + " carries " + std::to_string(racer->BombCount()) +
                                       ", label says " + std::to_string(shown));
    }
    const std::string hud = TextAt("BallCounter/Count");
    const int carried = std::stoi(hud);
    seen.maxCarried = std::max(seen.maxCarried, carried);
    if (carried < lastPlayerCount) seen.playerShot = true;
    lastPlayerCount = carried;
    ++seen.framesCounted;
  }

  Seen Play(const FeedbackCase& c) {
    GameStartOptions start;
    start.seed = c.seed;
    start.level = c.level;
    Seen seen;
    int lastPlayerCount = 0;
    const HeadlessRun run = PlayHeadless(
        start, HeadlessOptions{},
        [&](lb::ScriptedInputSource& input) -> std::function<void()> {
          std::shared_ptr<Autopilot> pilot = c.autopilot ? std::make_shared<Autopilot>(input) : nullptr;
          return [&seen, &lastPlayerCount, pilot] {
            CheckCounters(seen, lastPlayerCount);
            if (pilot) pilot->Step();
          };
        },
        [&] {
          // The level is still loaded: read what its end view would show.
          seen.banner = TextAt("FirstBanner/Label");
          seen.title = TextAt(std::string(c.view) + "/Title");
          seen.detail = TextAt(std::string(c.view) + "/Detail");
        });
    if (run.booted) {
      EXPECT_EQ(run.code, HeadlessHost::kPlayed) << run.err;
    }
    return seen;
  }
};

TEST_P(RaceFeedbackTest, BannerEndViewAndCountersTellTheRaceAsItWent) {
  const FeedbackCase& c = GetParam();
  const Seen seen = Play(c);
  EXPECT_EQ(seen.banner, c.banner);
  EXPECT_EQ(seen.title, c.title);
  EXPECT_EQ(seen.detail, c.detail);
  EXPECT_GT(seen.framesCounted, 600);
  EXPECT_TRUE(seen.countMismatches.empty()) << ::testing::PrintToString(seen.countMismatches);
  if (c.autopilot) {
    EXPECT_GT(seen.maxCarried, 0) << "the player's counter rose with pick-ups";
    EXPECT_TRUE(seen.playerShot) << "and fell with shots";
  }
}

// The times and winners are those of the kept race logs (tests/app/race_logs) for these seeds:
// Level0 autopilot seed 1 starts at 0.02 s and succeeds at 68.55 s; Level0 idle seed 5 is won by
// Pink with Green and Purple still on the first stage; Level1 idle seed 1 by Green, with Pink and
// Purple already over their bridges and the idle player still on the first stage.
INSTANTIATE_TEST_SUITE_P(
    Races, RaceFeedbackTest,
    ::testing::Values(FeedbackCase{"PlayerWinsLevel0", 0, 1, true, "You're first!", "SuccessView", "Level complete!",
                                   "1st place   1:08.5"},
                      FeedbackCase{"PinkWinsLevel0", 0, 5, false, "Pink is first", "FailView", "Pink wins",
                                   "You finished 2nd"},
                      FeedbackCase{"GreenWinsLevel1WithTwoBotsAhead", 1, 1, false, "Green is first", "FailView",
                                   "Green wins", "You finished 4th"}),
    [](const ::testing::TestParamInfo<FeedbackCase>& caseInfo) { return std::string(caseInfo.param.name); });

}  // namespace

}  // namespace lb::game
