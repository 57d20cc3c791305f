/*
 * Tests the way from a game event or a direct call to a line in the analytics journal. Level
 * events published on the message bus reach the level service or the publisher listener, which
 * report through the facade or a kit; that leaves a JSON line in the journal in the fixture's
 * folder, and the test reads the file back. Components are added and stepped one frame before the
 * event is published. Comparing whole lists of lines checks content, order and number together, so
 * an extra report fails as well as a missing one.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "analytics/GameAnalyticsKit.h"
#include "analytics/KelGameAnalytics.h"
#include "analytics/LumLevelAnalyticsService.h"
#include "analytics/OrbrakAnalyticsEventsListener.h"
#include "analytics/PublisherAnalyticsKit.h"
#include "analytics_fixture.h"
#include "core/KelMessageBus.h"
#include "core/LumLevelEvents.h"
#include "level/LumLevelInfoService.h"
#include "level/LumLevelScene.h"
#include "platform/log/Log.h"
#include "platform/prefs/DataFolder.h"

namespace lb::game {

namespace {

using lb::testing::AnalyticsTest;

using lb::LogLevel;

// Selects the progression lines by their text, so that other lines, such as the facade's
// "initialize", do not count against the level tests.
const std::string kProgression = "\"call\":\"progression\"";

// --- level analytics ------------------------------------------------------------------------

struct OutcomeCase {
  const char* name;
  // Called from the test body. The parameters are built before SetUp has prepared the world and
  // the bus, so the event must not be published while they are.
  std::function<void()> publish;
  // Empty when the event must leave no progression line.
  std::string expectedLine;
  friend std::ostream& operator<<(std::ostream& out, const OutcomeCase& c) { return out << c.name; }
};

class LevelOutcome : public AnalyticsTest, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(LevelOutcome, IsReportedOnceUnderTheStoredFakeLevelIndex) {
  world().CreateGameObject("analytics").AddComponent<LumLevelAnalyticsService>();
  StepFrames(1);
  // The number is read when the level ends, not when the service started.
  LumLevelInfoService::Instance()->LevelInfo().FakeLevelIndex = 11;

  GetParam().publish();

  // Holds no line or one, so a second report of the same outcome would fail the comparison too.
  std::vector<std::string> expected;
  if (!GetParam().expectedLine.empty()) expected.push_back(GetParam().expectedLine);
  EXPECT_EQ(JournalLinesWith(kProgression), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Analytics, LevelOutcome,
    ::testing::Values(
        OutcomeCase{"Win", [] { KelMessageBus::Publish(LumLevelEvents::OnSuccess{}); },
                    R"({"kit":"game-analytics","call":"progression","status":"Complete","progression":"Level-11"})"},
        OutcomeCase{"Loss", [] { KelMessageBus::Publish(LumLevelEvents::OnFail{}); },
                    R"({"kit":"game-analytics","call":"progression","status":"Fail","progression":"Level-11"})"},
        OutcomeCase{"StartIsNotReported", [] { KelMessageBus::Publish(LumLevelEvents::OnStart{}); }, ""}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(AnalyticsTest, LevelAnalyticsStopReportingOnceDestroyed) {
  auto& service = world().CreateGameObject("analytics").AddComponent<LumLevelAnalyticsService>();
  StepFrames(1);
  // The event goes out only after a further frame, so this case says nothing about events
  // published in the same frame as Destroy.
  lb::Destroy(service.gameObject());
  StepFrames(1);

  KelMessageBus::Publish(LumLevelEvents::OnSuccess{});

  EXPECT_TRUE(JournalLinesWith(kProgression).empty());
}

TEST_F(AnalyticsTest, LevelAnalyticsWithoutAFacadeLogAnErrorInsteadOfReporting) {
  auto& service = world().CreateGameObject("analytics").AddComponent<LumLevelAnalyticsService>();
  StepFrames(1);
  // Takes the facade away after the service has started, while the level info stays in place, so
  // the missing facade is the only reason left not to report.
  service.Construct(nullptr, LumLevelInfoService::Instance());
  lb::LogCapture log;

  KelMessageBus::Publish(LumLevelEvents::OnFail{});

  EXPECT_TRUE(JournalLinesWith(kProgression).empty());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "no analytics facade"));
}

// --- publisher listener ---------------------------------------------------------------------

struct PublisherCase {
  const char* name;
  std::function<void()> publish;
  std::string expectedLine;
  friend std::ostream& operator<<(std::ostream& out, const PublisherCase& c) { return out << c.name; }
};

class PublisherReport : public AnalyticsTest, public ::testing::WithParamInterface<PublisherCase> {};

TEST_P(PublisherReport, CarriesTheLoadedLevelsCataloguePositionFromOne) {
  world().CreateGameObject("publisher").AddComponent<OrbrakAnalyticsEventsListener>();
  StepFrames(1);
  // The expected level "3" is the catalogue position 2 counted from one; the 4 does not turn up in
  // the journal. The event carries a pointer, so the scene is a local that lives until the test
  // ends.
  const LumLevelScene third(4, 2, "Level2", "scenes/Level2.json");
  KelMessageBus::Publish(LumLevelEvents::OnLoad(&third));

  GetParam().publish();

  // The whole journal is compared, not a selection, so the OnLoad published before must not have
  // written a line itself.
  EXPECT_EQ(JournalLines(), std::vector<std::string>{GetParam().expectedLine});
}

INSTANTIATE_TEST_SUITE_P(
    Analytics, PublisherReport,
    ::testing::Values(
        PublisherCase{"Start", [] { KelMessageBus::Publish(LumLevelEvents::OnStart{}); },
                      R"({"kit":"publisher","call":"game-started","level":"3"})"},
        PublisherCase{"Success", [] { KelMessageBus::Publish(LumLevelEvents::OnSuccess{}); },
                      R"({"kit":"publisher","call":"game-finished","completed":true,"score":0,"level":"3"})"},
        PublisherCase{"Fail", [] { KelMessageBus::Publish(LumLevelEvents::OnFail{}); },
                      R"({"kit":"publisher","call":"game-finished","completed":false,"score":0,"level":"3"})"}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(AnalyticsTest, PublisherListenerReportsLevelZeroBeforeAnyLoadAndIgnoresAnEmptyLoad) {
  auto& listener = world().CreateGameObject("publisher").AddComponent<OrbrakAnalyticsEventsListener>();
  StepFrames(1);

  // A load without a scene must leave the stored level at 0. As loaded levels are reported from
  // one upwards, "0" in the journal stands for no level loaded yet.
  KelMessageBus::Publish(LumLevelEvents::OnLoad(nullptr));
  KelMessageBus::Publish(LumLevelEvents::OnStart{});

  EXPECT_EQ(listener.LevelIndex(), 0);
  EXPECT_EQ(JournalLines(), std::vector<std::string>{R"({"kit":"publisher","call":"game-started","level":"0"})"});
}

// --- facade ---------------------------------------------------------------------------------

TEST_F(AnalyticsTest, FacadeInitialisesItselfWhenStartedAndTheKitOnlyOnce) {
  // Asking for the instance is all the test does; the frame that follows must start the facade,
  // and that must initialise the kit with a single line.
  KelGameAnalytics* analytics = KelGameAnalytics::Instance();
  StepFrames(1);

  EXPECT_TRUE(analytics->IsInitialized());
  EXPECT_EQ(JournalLines(), std::vector<std::string>{R"({"kit":"game-analytics","call":"initialize"})"});
}

TEST_F(AnalyticsTest, InitialiseWithoutUserIdKeepsTheOldOneAndStillInitialises) {
  auto& analytics = world().CreateGameObject("analytics").AddComponent<KelGameAnalytics>();
  // Has to come before the first frame, which would otherwise initialise the facade and leave
  // nothing for the explicit call below to show.
  analytics.SetIsAutoInitialized(false);
  StepFrames(1);
  ASSERT_FALSE(analytics.IsInitialized());
  analytics.SetUserId("player-1");

  analytics.Initialize(std::string_view());

  EXPECT_EQ(analytics.UserId(), "player-1");
  EXPECT_TRUE(analytics.IsInitialized());
  // Order matters here: the kit must be told the user id before it is initialised.
  EXPECT_EQ(JournalLines(), (std::vector<std::string>{R"({"kit":"game-analytics","call":"custom-id","id":"player-1"})",
                                                      R"({"kit":"game-analytics","call":"initialize"})"}));
}

TEST_F(AnalyticsTest, ProgressionNamesKeepTheSignOfTheLevelNumber) {
  EXPECT_EQ(KelGameAnalytics::ProgressionName(7), "Level-7");
  EXPECT_EQ(KelGameAnalytics::ProgressionName(0), "Level-0");
  // The first dash belongs to the "Level-" prefix and the second is the minus sign of -3.
  EXPECT_EQ(KelGameAnalytics::ProgressionName(-3), "Level--3");
}

TEST_F(AnalyticsTest, FacadeValuesReachTheKitUnderTheKitsNames) {
  auto& analytics = world().CreateGameObject("analytics").AddComponent<KelGameAnalytics>();
  analytics.SetIsAutoInitialized(false);
  StepFrames(1);

  // Error is called "FailedShow" in the kit. The journal has a "noAdReason" here because an error
  // is passed, even though it is Undefined; the next call passes none and its line has no such
  // field.
  analytics.NewAdEvent(KelAdAction::Error, KelAdType::Banner, "network", "menu", KelAdError::Undefined);
  // 99 is no named ad type; it must come out as "Undefined" rather than as a raw number.
  analytics.NewAdEvent(KelAdAction::Loaded, static_cast<KelAdType>(99), "network", "menu");
  analytics.NewProgressionEvent(KelAnalyticsProgressionStatus::Start, "Level-2", 40);
  analytics.NewDesignEvent("shop:open", 2.5f);
  // A level given by name is reported as it stands, "Bonus", without the "Level-" prefix that
  // numbered levels get.
  analytics.LevelSuccess(std::string_view("Bonus"));

  EXPECT_EQ(
      JournalLines(),
      (std::vector<std::string>{
          R"({"kit":"game-analytics","call":"ad","action":"FailedShow","type":"Banner","provider":"network","placement":"menu","noAdReason":"Undefined"})",
          R"({"kit":"game-analytics","call":"ad","action":"Loaded","type":"Undefined","provider":"network","placement":"menu"})",
          R"({"kit":"game-analytics","call":"progression","status":"Start","progression":"Level-2","score":40})",
          R"({"kit":"game-analytics","call":"design","event":"shop:open","value":2.5})",
          R"({"kit":"game-analytics","call":"progression","status":"Complete","progression":"Bonus"})"}));
}

struct MappingCase {
  const char* name;
  // Already converted when the parameters are built, so the conversion has to work without a
  // world.
  std::int32_t kitValue;
  std::int32_t expected;
  friend std::ostream& operator<<(std::ostream& out, const MappingCase& c) { return out << c.name; }
};

// Derives from the plain GoogleTest class, not AnalyticsTest: comparing two numbers needs neither
// engine nor journal.
class KitMapping : public ::testing::TestWithParam<MappingCase> {};

TEST_P(KitMapping, GivesTheKitsNumber) { EXPECT_EQ(GetParam().kitValue, GetParam().expected); }

// Brings the results for the different enums down to one integer type, so that a single case
// struct can hold them all.
template <class E>
std::int32_t Kit(E value) {
  return static_cast<std::int32_t>(KelGameAnalytics::ToKit(value));
}

// The numbers have a meaning only within their own enum: 6 is Loaded among the actions, Banner
// among the types and UnableToPrecache among the errors. A value outside the enum, such as type
// -1, must give 0, the same as Undefined.
INSTANTIATE_TEST_SUITE_P(
    Analytics, KitMapping,
    ::testing::Values(MappingCase{"ActionLoaded", Kit(KelAdAction::Loaded), 6},
                      MappingCase{"ActionShow", Kit(KelAdAction::Show), 2},
                      MappingCase{"ActionErrorIsFailedShow", Kit(KelAdAction::Error), 3},
                      MappingCase{"ActionUndefined", Kit(KelAdAction::Undefined), 0},
                      MappingCase{"TypeVideo", Kit(KelAdType::Video), 1},
                      MappingCase{"TypeRewardedVideo", Kit(KelAdType::RewardedVideo), 2},
                      MappingCase{"TypeInterstitial", Kit(KelAdType::Interstitial), 4},
                      MappingCase{"TypeBanner", Kit(KelAdType::Banner), 6},
                      MappingCase{"TypeOutOfRange", Kit(static_cast<KelAdType>(-1)), 0},
                      MappingCase{"ErrorUndefined", Kit(KelAdError::Undefined), 0},
                      MappingCase{"ErrorNoFill", Kit(KelAdError::NoFill), 3},
                      MappingCase{"ErrorUnableToPrecache", Kit(KelAdError::UnableToPrecache), 6},
                      MappingCase{"StatusStart", Kit(KelAnalyticsProgressionStatus::Start), 1},
                      MappingCase{"StatusSuccessIsComplete", Kit(KelAnalyticsProgressionStatus::Success), 2},
                      MappingCase{"StatusFail", Kit(KelAnalyticsProgressionStatus::Fail), 3},
                      MappingCase{"StatusUndefined", Kit(KelAnalyticsProgressionStatus::Undefined), 0}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// --- journal --------------------------------------------------------------------------------

TEST_F(AnalyticsTest, JournalAppendsToTheDataFolderAndLogsEachLine) {
  AnalyticsJournal fresh(world());  // no folder of its own: the program's data folder
  // Set after the journal was constructed, so the lines land here only if the data folder is
  // looked up when writing. It is the fixture's folder, the one JournalLines reads.
  lb::DataFolder::Set(folder);
  lb::LogCapture log;

  fresh.Append(lb::Json{{"kit", "publisher"}, {"call", "game-started"}});
  // The same record again: equal lines must not be merged, hence the two counts of 2 below.
  fresh.Append(lb::Json{{"kit", "publisher"}, {"call", "game-started"}});
  // The data folder is not part of this test's journal object, so it is put back before the checks
  // and does not carry over into later tests.
  lb::DataFolder::Reset();

  EXPECT_EQ(JournalLines().size(), 2u);
  EXPECT_EQ(log.Count(LogLevel::Info, R"(analytics: {"kit":"publisher","call":"game-started"})"), 2u);
}

TEST_F(AnalyticsTest, JournalKeepsEarlierLinesAcrossWorlds) {
  PublisherAnalyticsKit::Current().GameStarted("1");
  lb::World::Reset();
  // The reset replaces the journal along with the world, so the folder has to be given again. It
  // is the same one, and the line written before must still be there.
  AnalyticsJournal::Current().SetFolder(folder);

  PublisherAnalyticsKit::Current().GameStarted("2");

  EXPECT_EQ(JournalLines(), (std::vector<std::string>{R"({"kit":"publisher","call":"game-started","level":"1"})",
                                                      R"({"kit":"publisher","call":"game-started","level":"2"})"}));
}

TEST_F(AnalyticsTest, JournalThatCannotWriteWarnsOnceAndKeepsLogging) {
  // SetUp only removes the folder and names it to the journal, so it must be created before a file
  // can be put in it.
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "blocker") << "a file where a folder should be";
  // A directory cannot be created below a regular file, whatever the user's rights, so this holds
  // for root as well, where permission bits would not stop the write.
  AnalyticsJournal::Current().SetFolder(folder / "blocker" / "inside");
  lb::LogCapture log;

  PublisherAnalyticsKit::Current().GameStarted("1");
  PublisherAnalyticsKit::Current().GameStarted("2");

  // Two reports, one warning: the failure is announced the first time only, while each report
  // still reaches the log.
  EXPECT_EQ(log.Count(LogLevel::Warning, "analytics go to the log only"), 1u);
  EXPECT_EQ(log.Count(LogLevel::Info, "analytics: "), 2u);
}

struct JournalBlocker {
  const char* name;
  // Puts something other than a regular file at the journal's path. The second path is a file
  // outside the journal's folder, for the kinds that point elsewhere.
  std::function<void(const std::filesystem::path& journal, const std::filesystem::path& outside)> make;
  const char* warning;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// bytes of the struct.
void PrintTo(const JournalBlocker& c, std::ostream* out) { *out << c.name; }

class JournalInPlaceOfAFile : public AnalyticsTest, public ::testing::WithParamInterface<JournalBlocker> {};

TEST_P(JournalInPlaceOfAFile, IsRefusedWithAWarningAndTheGameGoesOn) {
  std::filesystem::create_directories(folder);
  // A sibling of the journal's folder, not a child, so TearDown does not remove it and the test
  // does so itself at the end.
  const std::filesystem::path outside = folder.string() + "-outside";
  std::ofstream(outside) << "not ours\n";
  // Must happen before the first report, while nothing exists at the journal's path yet.
  GetParam().make(folder / AnalyticsJournal::kFileName, outside);
  lb::LogCapture log;

  // Would wait for a reader for ever if opened blocking, or append to the file outside.
  PublisherAnalyticsKit::Current().GameStarted("1");
  PublisherAnalyticsKit::Current().GameStarted("2");

  EXPECT_EQ(log.Count(LogLevel::Warning, GetParam().warning), 1u);
  EXPECT_EQ(log.Count(LogLevel::Info, "analytics: "), 2u);
  // The file must read exactly as it was written above; a journal line appended through the link
  // would show up here.
  std::ifstream kept(outside);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "not ours\n");
  std::filesystem::remove(outside);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, JournalInPlaceOfAFile,
    ::testing::Values(JournalBlocker{"SymbolicLink",
                                     [](const std::filesystem::path& journal, const std::filesystem::path& outside) {
                                       std::filesystem::create_symlink(outside, journal);
                                     },
                                     "is a symbolic link; it is not followed"},
                      JournalBlocker{"Fifo",
                                     [](const std::filesystem::path& journal, const std::filesystem::path&) {
                                       // Nobody reads from this pipe, so a non-blocking open for
                                       // writing fails at once. ASSERT_EQ may be used because the
                                       // lambda returns void.
                                       ASSERT_EQ(::mkfifo(journal.c_str(), 0600), 0);
                                     },
                                     "analytics go to the log only"}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

}  // namespace

}  // namespace lb::game
