/*
 * Runs the level, user and auto-save services against a preferences folder on disk and compares
 * the exact JSON they leave behind. A test seeds records through KelPrefs or writes prefs.json
 * itself, starts the services, then checks the entity in memory, the preference value, or the file
 * after quitting. The level service loads when Construct is called, while the user service loads
 * on the first stepped frame, so the order of those calls decides what a test sees. StartRun
 * resets the engine but not the folder, which lets one test span several runs.
 */
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/KelPrefs.h"
#include "level/LevelPersistenceComponents.h"
#include "level/LumAutoSaveService.h"
#include "level/LumLevelInfoService.h"
#include "level/LumUserInfoService.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/log/Log.h"
#include "platform/prefs/PrefsService.h"
#include "platform/prefs/TempDataFolder.h"
#include "support/fresh_engine_fixture.h"

using lb::LogCapture;
using lb::LogLevel;

namespace lb::game {

namespace {

// Compared as exact text, so field order and the lack of spaces are part of the expectation.
constexpr const char* kFreshLevelInfo = R"({"CurrentLevelIndex":0,"FakeLevelIndex":0})";
constexpr const char* kFreshUserInfo = R"({"UserName":"You"})";

class PersistenceTest : public lb::testing::FreshEngineTest {
 protected:
  // A new run of the program over the same data folder.
  static void StartRun() { lb::testing::ResetEngineForTests(); }

  // The records as prefs.json holds them.
  std::string StoredOnDisk(const std::string& key) const {
    // With exceptions turned off, broken JSON gives a discarded value instead of throwing.
    auto file = nlohmann::json::parse(temp.ReadPrefsFile(), nullptr, false);
    // The discarded check has to come first, because indexing such a value throws. A file without
    // "entries" is fine: the lookup yields null, which contains nothing.
    if (file.is_discarded() || !file["entries"].contains(key)) return "<absent>";
    return file["entries"][key]["string"].get<std::string>();
  }

  // The values of key in every prefs.json.corrupt-<n> beside the file.
  std::vector<std::string> KeptAside(const std::string& key) const {
    // Directory order is unspecified, so callers should search the result and not rely on
    // positions.
    std::vector<std::string> values;
    for (const auto& entry : std::filesystem::directory_iterator(temp.folder())) {
      // A search limited to position 0 makes this a prefix test, so prefs.json itself is passed
      // over.
      if (entry.path().filename().string().rfind("prefs.json.corrupt-", 0) != 0) continue;
      // A copy that does not parse is skipped; only copies of a readable file can give up a single
      // record.
      auto file = nlohmann::json::parse(lb::testing::TempDataFolder::ReadFile(entry.path()), nullptr, false);
      if (!file.is_discarded() && file["entries"].contains(key))
        values.push_back(file["entries"][key]["string"].get<std::string>());
    }
    return values;
  }

  lb::testing::TempDataFolder temp;
};

TEST_F(PersistenceTest, AFreshInstallCreatesBothRecords) {
  LumLevelInfoService::Instance()->Construct();
  EXPECT_EQ(KelPrefs::GetString("LevelInfo"), kFreshLevelInfo);
  EXPECT_EQ(LumLevelInfoService::Instance()->LevelInfo(), LumLevelInfoEntity(0, 0));

  LumUserInfoService* users = LumUserInfoService::Instance();
  // Asking for the instance does not load anything yet; the record appears with the first frame.
  EXPECT_FALSE(users->HasUserInfo());
  StepFrames(1);  // the service loads its record when started
  EXPECT_EQ(KelPrefs::GetString("UserInfo"), kFreshUserInfo);
  EXPECT_EQ(users->UserInfo().UserName, "You");
}

TEST_F(PersistenceTest, StoredRecordsAreReadBackAndNotRewritten) {
  // Both records must be in place before Construct and the first frame, which is when they are
  // read. Unequal numbers would expose swapped fields.
  KelPrefs::SetString("LevelInfo", R"({"CurrentLevelIndex":2,"FakeLevelIndex":7})");
  KelPrefs::SetString("UserInfo", R"({"UserName":"Ann"})");
  LumLevelInfoService::Instance()->Construct();
  StepFrames(1);
  EXPECT_EQ(LumLevelInfoService::Instance()->LevelInfo(), LumLevelInfoEntity(2, 7));
  EXPECT_EQ(LumUserInfoService::Instance()->UserInfo().UserName, "Ann");
}

TEST_F(PersistenceTest, PropertyNamesAreReadWithoutRegardToCase) {
  // Only one index is given, so this also fixes that a missing one reads as 0: the result is (4,
  // 0).
  KelPrefs::SetString("LevelInfo", R"({"currentLEVELindex":4})");
  LumLevelInfoService::Instance()->Construct();
  EXPECT_EQ(LumLevelInfoService::Instance()->LevelInfo(), LumLevelInfoEntity(4, 0));
}

TEST_F(PersistenceTest, AnAbsentUserNameIsStoredAsNullAndStaysAbsent) {
  // An explicit null is a valid record, so the default name "You" must not take its place.
  KelPrefs::SetString("UserInfo", R"({"UserName":null})");
  LumUserInfoService* users = LumUserInfoService::Instance();
  StepFrames(1);
  EXPECT_FALSE(users->UserInfo().UserName);
  users->Save();
  // Saving writes the null out and does not drop the key.
  EXPECT_EQ(KelPrefs::GetString("UserInfo"), R"({"UserName":null})");
}

TEST_F(PersistenceTest, ARecordThatIsNotValidIsKeptAsideThenReplacedByAFreshOne) {
  // Covers a number given as a string, fractions (2.0 counts even though it is whole), a value
  // beyond the 32-bit range, an object with neither index, documents that are not objects, and
  // text that is not JSON.
  const std::vector<std::string> bad = {R"({"CurrentLevelIndex":"4","FakeLevelIndex":4})",
                                        R"({"CurrentLevelIndex":2.0,"FakeLevelIndex":5})",
                                        R"({"CurrentLevelIndex":1.5})",
                                        R"({"FakeLevelIndex":99999999999})",
                                        R"({"int":5})",
                                        "1.0",
                                        "[3,3]",
                                        "{\"CurrentLevelIndex\":3",
                                        "garbage"};
  for (const auto& text : bad) {
    StartRun();
    KelPrefs::SetString("LevelInfo", text);
    // Puts the bad text into prefs.json before the load, as an earlier run would have left it.
    ASSERT_TRUE(lb::Prefs().Save());
    // A new capture for each text, so a warning about the previous one cannot satisfy the check.
    LogCapture log;
    LumLevelInfoService::Instance()->Construct();
    EXPECT_EQ(LumLevelInfoService::Instance()->LevelInfo(), LumLevelInfoEntity(0, 0)) << text;
    EXPECT_EQ(KelPrefs::GetString("LevelInfo"), kFreshLevelInfo) << text;
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "'LevelInfo' is not valid")) << text;
    // What was replaced survives in a copy of the preferences beside the file.
    world().Quit();
    EXPECT_EQ(StoredOnDisk("LevelInfo"), kFreshLevelInfo) << text;
    // The folder is shared by all passes and the copies pile up, so this looks for the current
    // text among them.
    const std::vector<std::string> kept = KeptAside("LevelInfo");
    EXPECT_NE(std::find(kept.begin(), kept.end(), text), kept.end()) << text;
  }
}

TEST_F(PersistenceTest, AWrongTypedUserRecordIsReplacedByTheDefaultUser) {
  KelPrefs::SetString("UserInfo", R"({"UserName":42})");
  LogCapture log;
  // The call is made for its effect: it brings the service into being so that the next frame
  // starts it.
  LumUserInfoService::Instance();
  StepFrames(1);
  EXPECT_EQ(KelPrefs::GetString("UserInfo"), kFreshUserInfo);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "'UserInfo' is not valid"));
}

TEST_F(PersistenceTest, AutoSaveAtQuitWritesBothRecordsToTheFile) {
  LumLevelInfoService::Instance()->Construct();
  LumAutoSaveService* autoSave = LumAutoSaveService::Instance();
  StepFrames(1);
  // Auto-save must hold the very instances the rest of the game uses, or it would write out
  // records nobody changed.
  ASSERT_EQ(autoSave->LevelInfoService(), LumLevelInfoService::Instance());
  ASSERT_EQ(autoSave->UserInfoService(), LumUserInfoService::Instance());

  // Changed in memory only, as the load service does before it saves.
  LumLevelInfoEntity& progress = LumLevelInfoService::Instance()->LevelInfo();
  // The reference leads to the service's own entity. On a copy these edits would be lost and
  // quitting would write (0, 0).
  progress.CurrentLevelIndex = 2;
  progress.FakeLevelIndex = 5;
  // Nothing has called Save on the services, so the new numbers can reach the file only through
  // quitting.
  world().Quit();
  EXPECT_EQ(StoredOnDisk("LevelInfo"), R"({"CurrentLevelIndex":2,"FakeLevelIndex":5})");
  EXPECT_EQ(StoredOnDisk("UserInfo"), kFreshUserInfo);
  EXPECT_TRUE(LumAutoSaveService::IsShuttingDown());

  // A second run proves that the written text is also readable, not just equal to the expected
  // string.
  StartRun();
  LumLevelInfoService::Instance()->Construct();
  EXPECT_EQ(LumLevelInfoService::Instance()->LevelInfo(), LumLevelInfoEntity(2, 5));
}

TEST_F(PersistenceTest, QuittingBeforeTheProgressWasLoadedKeepsTheStoredProgress) {
  KelPrefs::SetString("LevelInfo", R"({"CurrentLevelIndex":3,"FakeLevelIndex":8})");
  // The reset drops the running engine, so the record has to be in the file to reach the next run.
  ASSERT_TRUE(lb::Prefs().Save());
  StartRun();
  // The level service is deliberately not constructed in this run. Auto-save then has no loaded
  // progress, and writing a default (0, 0) would wipe out the stored (3, 8).
  LumAutoSaveService::Instance();
  StepFrames(1);
  world().Quit();
  EXPECT_EQ(StoredOnDisk("LevelInfo"), R"({"CurrentLevelIndex":3,"FakeLevelIndex":8})");
}

TEST_F(PersistenceTest, NothingIsStoredUnderTheUnusedKeys) {
  // Goes through load, one frame and quit, so each of these stages has had its chance to write a
  // key.
  LumLevelInfoService::Instance()->Construct();
  LumAutoSaveService::Instance();
  StepFrames(1);
  world().Quit();
  EXPECT_FALSE(KelPrefs::HasKey("CurrentLevel"));
  EXPECT_FALSE(KelPrefs::HasKey("UnlockedMaxLevel"));
}

TEST_F(PersistenceTest, ACorruptPreferencesFileIsKeptAsideAndTheGameStartsFresh) {
  // The text breaks off inside the nested string, so the whole file fails to parse, unlike the
  // earlier cases where one record is bad in a readable file.
  temp.WritePrefsFile("{\"version\": 1, \"entries\": {\"LevelInfo\": {\"string\": \"{\\\"CurrentLevelIndex\\\":4");
  // Read back so that the copy can be compared with the bytes actually on disk.
  const std::string corrupt = temp.ReadPrefsFile();
  StartRun();
  LogCapture log;
  LumLevelInfoService::Instance()->Construct();
  EXPECT_EQ(LumLevelInfoService::Instance()->LevelInfo(), LumLevelInfoEntity(0, 0));
  // The folder holds no earlier copy, so numbering begins at 1.
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "prefs.json.corrupt-1"));
  EXPECT_EQ(lb::testing::TempDataFolder::ReadFile(temp.folder() / "prefs.json.corrupt-1"), corrupt);
  world().Quit();
  EXPECT_EQ(StoredOnDisk("LevelInfo"), kFreshLevelInfo);
}

TEST_F(PersistenceTest, TheServicesCanBePlacedInScenes) {
  auto& registry = lb::ComponentRegistry::Current();
  RegisterLevelPersistenceComponents(registry);
  // Lookup is by text, so renaming a class without keeping its registered name would fail here.
  for (const char* name : {"LumLevelInfoService", "LumUserInfoService", "LumAutoSaveService"})
    EXPECT_TRUE(registry.Find(name)) << name;
}

}  // namespace

}  // namespace lb::game
