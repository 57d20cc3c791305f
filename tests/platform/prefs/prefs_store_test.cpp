/*
 * Checks a typed key/value store that is saved as JSON, with a temporary folder standing for the
 * user's data folder. A typical case sets values in one store, calls Save() and reads them through
 * a second store, so nothing can pass merely because it was still in memory. The cases that plant
 * a damaged or odd file first expect Load() to move it to a numbered prefs.json.corrupt-N and
 * carry on with what could be read. Load() warns and renames as it runs, so files must be in place
 * and a LogCapture must exist before the store is opened. The last part checks how the default
 * data folder is derived from the environment.
 */
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/log/Log.h"
#include "platform/prefs/PrefsFormat.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/prefs/TempDataFolder.h"

namespace lb {
namespace {

using testing::TempDataFolder;

class PrefsStoreTest : public ::testing::Test {
 protected:
  // What a later run of the program would read.
  PrefsStore Reopened() const {
    // Each call builds a new store, so only the folder on disk links it to earlier ones. Loading
    // is not passive: it can move prefs.json aside or remove stale temporaries, and some tests
    // call it for that effect alone.
    PrefsStore store(temp.folder());
    store.Load();
    return store;
  }
  PrefsStore Opened() const { return Reopened(); }

  TempDataFolder temp;
};

// Compares the bytes because == would call 0.0f and -0.0f equal and would reject a NaN compared
// with itself.
bool SameFloat(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST_F(PrefsStoreTest, IntegersRoundTripThroughTheFile) {
  // The two limits catch a reader or writer that narrows the number or loses the sign, and the
  // minimum has no positive counterpart in 32 bits.
  const std::vector<std::int32_t> values = {
      0, 1, -1, 3, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()};
  PrefsStore store = Opened();
  for (std::size_t i = 0; i < values.size(); ++i) store.SetInt("int" + std::to_string(i), values[i]);
  ASSERT_TRUE(store.Save());
  PrefsStore reread = Reopened();
  for (std::size_t i = 0; i < values.size(); ++i) EXPECT_EQ(reread.GetInt("int" + std::to_string(i)), values[i]);
}

TEST_F(PrefsStoreTest, FloatsRoundTripBitForBit) {
  // Covers what decimal text easily loses: the sign of zero, 0.1f which has no exact binary form,
  // the smallest denormal, and the infinities and NaN, for which JSON has no number syntax.
  const std::vector<float> values = {0.0f,
                                     -0.0f,
                                     0.5f,
                                     0.1f,
                                     -3.0f,
                                     7.038531e-26f,
                                     16777216.0f,
                                     std::numeric_limits<float>::max(),
                                     std::numeric_limits<float>::lowest(),
                                     std::numeric_limits<float>::min(),
                                     std::numeric_limits<float>::denorm_min(),
                                     std::numeric_limits<float>::infinity(),
                                     -std::numeric_limits<float>::infinity(),
                                     std::numeric_limits<float>::quiet_NaN()};
  PrefsStore store = Opened();
  for (std::size_t i = 0; i < values.size(); ++i) store.SetFloat("float" + std::to_string(i), values[i]);
  ASSERT_TRUE(store.Save());
  PrefsStore reread = Reopened();
  for (std::size_t i = 0; i < values.size(); ++i) {
    // The default 99.0f is not among the values, so an entry lost on the way fails the comparison
    // instead of passing as a zero.
    float read = reread.GetFloat("float" + std::to_string(i), 99.0f);
    // A NaN only has to come back as some NaN; its payload bits may differ. Other values must
    // match bit for bit.
    EXPECT_TRUE(SameFloat(read, values[i]) || (std::isnan(read) && std::isnan(values[i])))
        << "value " << values[i] << " read back as " << read;
  }
}

TEST_F(PrefsStoreTest, StringsRoundTripWithEscapesAndUnicode) {
  // The string with a zero byte is built with its length, 10, because construction from a plain
  // literal would stop after "nul".
  const std::vector<std::string> values = {"",
                                           "plain",
                                           "quote \" backslash \\ slash /",
                                           "line\nbreak\ttab",
                                           std::string("nul\0inside", 10),
                                           "\x01\x1f control",
                                           "Grüße, 世界, 🙂",
                                           "{\"CurrentLevelIndex\":0,\"FakeLevelIndex\":0}"};
  PrefsStore store = Opened();
  for (std::size_t i = 0; i < values.size(); ++i) store.SetString("string" + std::to_string(i), values[i]);
  // Keys go through the same quoting as values, so a key with quotes and non-ASCII letters must
  // survive too.
  store.SetString("ключ \"quoted\"", "key with odd characters");
  ASSERT_TRUE(store.Save());
  PrefsStore reread = Reopened();
  for (std::size_t i = 0; i < values.size(); ++i) EXPECT_EQ(reread.GetString("string" + std::to_string(i)), values[i]);
  EXPECT_EQ(reread.GetString("ключ \"quoted\""), "key with odd characters");
}

TEST_F(PrefsStoreTest, WritesTheDocumentedFormatWithSortedKeys) {
  PrefsStore store = Opened();
  store.SetInt("Count", 3);
  store.SetString("LevelInfo", "{\"CurrentLevelIndex\":0,\"FakeLevelIndex\":0}");
  store.SetFloat("Volume", 0.5f);
  ASSERT_TRUE(store.Save());
  // Compares the whole file, so spacing, the type tag around each value and the final newline are
  // part of the format. The JSON held in LevelInfo is an ordinary string to the store, hence its
  // quotes come out escaped.
  EXPECT_EQ(temp.ReadPrefsFile(),
            "{\"version\": 1, \"entries\": {\"Count\": {\"int\": 3}, "
            "\"LevelInfo\": {\"string\": \"{\\\"CurrentLevelIndex\\\":0,\\\"FakeLevelIndex\\\":0}\"}, "
            "\"Volume\": {\"float\": 0.5}}}\n");
}

TEST_F(PrefsStoreTest, TheSameContentSavesToTheSameBytes) {
  PrefsStore first = Opened();
  first.SetFloat("b", 0.1f);
  first.SetString("a", "x");
  first.SetInt("c", -7);
  ASSERT_TRUE(first.Save());
  const std::string once = temp.ReadPrefsFile();
  // Saving again without a change must not alter the file.
  ASSERT_TRUE(first.Save());
  EXPECT_EQ(temp.ReadPrefsFile(), once);

  // Set in another order, with a detour through other values, and after a reload.
  PrefsStore second = Opened();
  // This store has just loaded the first one's three entries; clearing them makes the result
  // depend only on the calls below.
  second.DeleteAll();
  second.SetInt("c", 5);
  second.SetInt("c", -7);
  second.SetString("a", "x");
  // The key "b" is an int for a moment and then a float. Only the final type and value may reach
  // the file, with no trace of the path taken.
  second.SetInt("b", 1);
  second.SetFloat("b", 0.1f);
  ASSERT_TRUE(second.Save());
  EXPECT_EQ(temp.ReadPrefsFile(), once);
  PrefsStore reread = Reopened();
  ASSERT_TRUE(reread.Save());
  EXPECT_EQ(temp.ReadPrefsFile(), once);
}

TEST_F(PrefsStoreTest, ReadsGiveTheDefaultForMissingKeysAndOtherTypes) {
  PrefsStore store = Opened();
  store.SetString("text", "7");
  store.SetInt("number", 7);
  EXPECT_EQ(store.GetInt("missing"), 0);
  EXPECT_EQ(store.GetFloat("missing"), 0.0f);
  EXPECT_EQ(store.GetString("missing"), "");
  EXPECT_EQ(store.GetInt("missing", 4), 4);
  // Reads do not convert between types: the text "7" is no int, so the caller's default 4 comes
  // back, and the int 7 is likewise not given as a float or a string.
  EXPECT_EQ(store.GetInt("text", 4), 4);
  EXPECT_EQ(store.GetFloat("number", 2.5f), 2.5f);
  EXPECT_EQ(store.GetString("number", "d"), "d");
  EXPECT_TRUE(store.HasKey("text"));
  store.DeleteKey("text");
  EXPECT_FALSE(store.HasKey("text"));
  // Deleting an absent key is allowed and has no result to check.
  store.DeleteKey("never there");
}

TEST_F(PrefsStoreTest, SettingAKeyAnotherTypeReplacesIt) {
  PrefsStore store = Opened();
  store.SetInt("key", 1);
  store.SetString("key", "now text");
  // A key holds one value of one type, so after the string is set the int is gone and the default
  // -1 is returned.
  EXPECT_EQ(store.GetInt("key", -1), -1);
  EXPECT_EQ(store.GetString("key"), "now text");
}

TEST_F(PrefsStoreTest, OnlyRealChangesMakeTheStoreDirty) {
  PrefsStore store = Opened();
  EXPECT_FALSE(store.dirty());
  store.SetInt("a", 1);
  EXPECT_TRUE(store.dirty());
  ASSERT_TRUE(store.Save());
  // Save() cleared the flag. Setting the value already held and deleting a key that does not exist
  // change nothing, so neither may set it again.
  store.SetInt("a", 1);
  store.DeleteKey("missing");
  EXPECT_FALSE(store.dirty());
}

TEST_F(PrefsStoreTest, TextThatIsNotUtf8IsStoredWithReplacementCharacters) {
  LogCapture log;
  PrefsStore store = Opened();
  // The byte 0xff cannot occur in UTF-8. It is replaced by U+FFFD, the bytes EF BF BD, when the
  // value is set and not when it is saved, so this run and the next one read the same text.
  store.SetString("name", "bad \xff byte");
  EXPECT_EQ(store.GetString("name"), "bad \xEF\xBF\xBD byte");
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "not valid UTF-8"));
  ASSERT_TRUE(store.Save());
  EXPECT_EQ(Reopened().GetString("name"), "bad \xEF\xBF\xBD byte");
}

TEST_F(PrefsStoreTest, CreatesTheDataFolderPrivate) {
  // None of the three levels exists yet, so Save() has to create the whole chain, and the loop
  // checks the parents as well as the last folder.
  PrefsStore store(temp.folder() / "nested" / "deeper");
  store.Load();
  store.SetInt("a", 1);
  ASSERT_TRUE(store.Save());
  for (const auto& folder : {temp.folder(), temp.folder() / "nested", temp.folder() / "nested" / "deeper"}) {
    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0) << folder;
    // The mask drops the file type bits from st_mode; 0700 leaves access to the owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0700u) << folder;
  }
}

TEST_F(PrefsStoreTest, AMissingFileIsAnEmptyStoreAndNothingIsWrittenUntilAsked) {
  PrefsStore store = Opened();
  EXPECT_TRUE(store.entries().empty());
  EXPECT_FALSE(std::filesystem::exists(temp.prefsFile()));
}

TEST_F(PrefsStoreTest, WithoutAFolderTheStoreLivesInMemory) {
  PrefsStore store(std::nullopt);
  store.Load();
  store.SetInt("a", 1);
  EXPECT_EQ(store.GetInt("a"), 1);
  // Having no folder is reported as a failed save, while the value stays readable from memory.
  EXPECT_FALSE(store.Save());
  EXPECT_FALSE(std::filesystem::exists(temp.folder()));
}

// The name becomes the test's suffix, so it may hold only letters, digits and underscores; text is
// the entire content of the file.
struct CorruptCase {
  const char* name;
  std::string text;
};

// WithParamInterface adds the parameter alone, since PrefsStoreTest already derives from
// ::testing::Test and TestWithParam would bring in a second copy of that base.
class CorruptPrefsFileTest : public PrefsStoreTest, public ::testing::WithParamInterface<CorruptCase> {};

TEST_P(CorruptPrefsFileTest, IsKeptAsideAndTheStoreStartsEmpty) {
  temp.WritePrefsFile(GetParam().text);
  LogCapture log;
  PrefsStore store = Opened();
  EXPECT_TRUE(store.entries().empty());
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "prefs.json.corrupt-1"));
  // The file is moved, not copied, so its old name is free until the next save.
  EXPECT_FALSE(std::filesystem::exists(temp.prefsFile()));
  EXPECT_EQ(TempDataFolder::ReadFile(temp.folder() / "prefs.json.corrupt-1"), GetParam().text);

  // A fresh record is written in its place.
  store.SetInt("fresh", 1);
  ASSERT_TRUE(store.Save());
  EXPECT_EQ(Reopened().GetInt("fresh"), 1);
}

// These texts are refused as a whole, in contrast to files where single entries are dropped. With
// RepeatedKey, "a" is given as 3 and as 4, and the store takes neither. FutureVersion is well
// formed, but version 2 is not one this reader accepts.
INSTANTIATE_TEST_SUITE_P(
    Contents, CorruptPrefsFileTest,
    ::testing::Values(
        CorruptCase{"Empty", ""}, CorruptCase{"Garbage", "\x89PNG not json"},
        CorruptCase{"Truncated", "{\"version\": 1, \"entries\": {\"a\": {\"int\": 3"},
        CorruptCase{"Array", "[1, 2, 3]"}, CorruptCase{"NoVersion", "{\"entries\": {}}"},
        CorruptCase{"FutureVersion", "{\"version\": 2, \"entries\": {}}"},
        CorruptCase{"EntriesNotAnObject", "{\"version\": 1, \"entries\": []}"},
        CorruptCase{"InvalidUtf8OutsideStrings", "{\"version\": 1, \"entries\": {\"a\": {\"int\": 3}}}\xff"},
        CorruptCase{"RepeatedKey", "{\"version\": 1, \"entries\": {\"a\": {\"int\": 3}, \"a\": {\"int\": 4}}}"},
        // Deeper than any reader should recurse: refused while parsing, never printed.
        CorruptCase{"DeeplyNestedEntry", "{\"version\": 1, \"entries\": {\"a\": {\"int\": " + std::string(80000, '[') +
                                             std::string(80000, ']') + "}}}"}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(PrefsStoreTest, AFileNestedPastTheCapIsKeptAsideWithAShortWarning) {
  // The 65 arrays alone exceed the cap of 64, before the objects around them are counted. The
  // sound entry "a" is lost with the rest, because the nesting refuses the whole file.
  const std::string deep = "{\"version\": 1, \"entries\": {\"a\": {\"string\": \"x\"}, \"b\": " + std::string(65, '[') +
                           std::string(65, ']') + "}}";
  temp.WritePrefsFile(deep);
  LogCapture log;
  PrefsStore store = Opened();
  EXPECT_TRUE(store.entries().empty());
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "nested deeper than 64 levels"));
  for (const auto& entry : log.entries()) EXPECT_LT(entry.message.size(), 400u) << entry.message;
}

TEST_F(PrefsStoreTest, BadBytesInOneStringSpoilOnlyThatEntry) {
  // Here "name" holds a byte that is not UTF-8, the key "k" is followed by 0xc3, which opens a
  // two-byte sequence that never ends, and "honest" holds a genuine U+FFFD that must not be
  // mistaken for a repair.
  const std::string text =
      "{\"version\": 1, \"entries\": {\"good\": {\"int\": 3}, \"name\": {\"string\": \"bad \xff byte\"}, "
      "\"k\xc3\": {\"int\": 5}, \"honest\": {\"string\": \"\xEF\xBF\xBD already\"}}}";
  temp.WritePrefsFile(text);
  LogCapture log;
  PrefsStore store = Opened();
  EXPECT_EQ(store.GetInt("good"), 3);
  EXPECT_EQ(store.GetString("name"), "bad \xEF\xBF\xBD byte");
  // A repaired key is stored under its repaired name, so that is the name a caller has to use.
  EXPECT_EQ(store.GetInt("k\xEF\xBF\xBD"), 5);
  EXPECT_EQ(store.GetString("honest"), "\xEF\xBF\xBD already");
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "entry 'name' held bytes that are not UTF-8"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "entry 'k\xEF\xBF\xBD' held bytes that are not UTF-8"));
  EXPECT_FALSE(log.Contains(LogLevel::Warning, "entry 'honest'"));
  EXPECT_FALSE(log.Contains(LogLevel::Warning, "entry 'good'"));
  // The original stays aside byte for byte; the repaired store is written back.
  EXPECT_EQ(TempDataFolder::ReadFile(temp.folder() / "prefs.json.corrupt-1"), text);
  // The load moved the damaged file away, so the repaired entries exist only in memory until this
  // save.
  ASSERT_TRUE(store.SaveIfDirty());
  EXPECT_EQ(Reopened().entries(), store.entries());
  // The repaired file loads without complaint, so reopening it above must not set a second copy
  // aside.
  EXPECT_FALSE(std::filesystem::exists(temp.folder() / "prefs.json.corrupt-2"));
}

TEST_F(PrefsStoreTest, AFifoInPlaceOfTheFileIsSetAsideWithoutWaitingAndNeverWrittenThrough) {
  std::filesystem::create_directories(temp.folder());
  ASSERT_EQ(::mkfifo(temp.prefsFile().c_str(), 0600), 0);
  LogCapture log;
  PrefsStore store = Opened();  // would wait for a writer for ever if opened blocking
  EXPECT_TRUE(store.entries().empty());
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "not a regular file"));
  // The rename moves the FIFO itself, without opening or reading it.
  EXPECT_TRUE(std::filesystem::is_fifo(temp.folder() / "prefs.json.corrupt-1"));
  store.SetInt("fresh", 1);
  ASSERT_TRUE(store.Save());
  // The save has to put a new regular file at the path instead of writing to whatever was there.
  EXPECT_TRUE(std::filesystem::is_regular_file(temp.prefsFile()));
  EXPECT_EQ(Reopened().GetInt("fresh"), 1);
}

TEST_F(PrefsStoreTest, ASymbolicLinkInPlaceOfTheFileIsNotFollowed) {
  const std::filesystem::path outside = temp.folder().parent_path() / "elsewhere.json";
  // This is a valid file with an entry "a", so finding that key in the store would show that the
  // link had been followed.
  const std::string elsewhere = "{\"version\": 1, \"entries\": {\"a\": {\"int\": 3}}}\n";
  std::filesystem::create_directories(temp.folder());
  std::ofstream(outside, std::ios::binary) << elsewhere;
  std::filesystem::create_symlink(outside, temp.prefsFile());
  LogCapture log;
  PrefsStore store = Opened();
  EXPECT_FALSE(store.HasKey("a"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "is a symbolic link"));
  // The link is moved aside as a link. Its target keeps its place and its content, which the last
  // check confirms after a save.
  EXPECT_TRUE(std::filesystem::is_symlink(temp.folder() / "prefs.json.corrupt-1"));
  store.SetInt("b", 1);
  ASSERT_TRUE(store.Save());
  EXPECT_FALSE(std::filesystem::is_symlink(temp.prefsFile()));
  EXPECT_EQ(TempDataFolder::ReadFile(outside), elsewhere);
}

TEST_F(PrefsStoreTest, ACopyIsKeptAsideOnceForEachValueACallerCannotRead) {
  PrefsStore store = Opened();
  // To the store this is a sound string. Only the caller, which tries to interpret it, can tell
  // that it is unusable, so the caller has to ask for the copy.
  store.SetString("record", "{\"unreadable\":1}");
  store.SetInt("other", 2);
  ASSERT_TRUE(store.Save());
  const std::string before = temp.ReadPrefsFile();
  LogCapture log;

  EXPECT_TRUE(store.KeepCopyAside("record", "is not a valid record"));
  EXPECT_FALSE(store.KeepCopyAside("record", "is not a valid record"));  // the same value: already kept
  store.SetString("record", "{\"unreadable\":2}");
  // A copy is tied to the value and not just to the key: the new text counts as another unreadable
  // value and gets its own copy.
  EXPECT_TRUE(store.KeepCopyAside("record", "is not a valid record"));
  // A missing key has no value to preserve, so no copy is made.
  EXPECT_FALSE(store.KeepCopyAside("missing", "is not a valid record"));

  EXPECT_EQ(TempDataFolder::ReadFile(temp.folder() / "prefs.json.corrupt-1"), before);
  // The second value was never saved, yet it is in the copy, so the copy must come from the
  // store's current entries and not from the file on disk.
  auto kept = PrefsFormat::Read(TempDataFolder::ReadFile(temp.folder() / "prefs.json.corrupt-2"));
  ASSERT_TRUE(kept) << kept.error();
  EXPECT_EQ(std::get<std::string>(kept->entries.at("record")), "{\"unreadable\":2}");
  EXPECT_FALSE(std::filesystem::exists(temp.folder() / "prefs.json.corrupt-3"));
  // Two copies were made, so two warnings appear; the repeated call adds none.
  EXPECT_EQ(log.Count(LogLevel::Warning, "entry 'record' is not a valid record"), 2u);
  // The file itself is left to the caller's next save.
  EXPECT_EQ(temp.ReadPrefsFile(), before);
}

TEST_F(PrefsStoreTest, ASecondCorruptFileTakesTheNextFreeNumber) {
  temp.WritePrefsFile("first broken");
  // Opened for its effect alone: the load moves the broken file aside and the store is thrown
  // away.
  Opened();
  temp.WritePrefsFile("second broken");
  Opened();
  // A number already taken by something else is skipped too.
  std::filesystem::rename(temp.folder() / "prefs.json.corrupt-2", temp.folder() / "prefs.json.corrupt-3");
  temp.WritePrefsFile("third broken");
  // With 1 and 3 taken, the third file goes to 2. The search takes the lowest free number, not one
  // past the highest.
  Opened();
  EXPECT_EQ(TempDataFolder::ReadFile(temp.folder() / "prefs.json.corrupt-1"), "first broken");
  EXPECT_EQ(TempDataFolder::ReadFile(temp.folder() / "prefs.json.corrupt-2"), "third broken");
  EXPECT_EQ(TempDataFolder::ReadFile(temp.folder() / "prefs.json.corrupt-3"), "second broken");
}

TEST_F(PrefsStoreTest, AnUnreadableFileIsKeptAside) {
  // A folder can be opened as a path but not read as a file, which gives a read failure that does
  // not depend on permissions.
  std::filesystem::create_directories(temp.prefsFile());  // a folder where the file should be
  LogCapture log;
  PrefsStore store = Opened();
  EXPECT_TRUE(store.entries().empty());
  EXPECT_TRUE(std::filesystem::is_directory(temp.folder() / "prefs.json.corrupt-1"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "could not be read"));
}

TEST_F(PrefsStoreTest, BadEntriesAreDroppedAndTheOriginalIsKeptAside) {
  // Three entries are bad in different ways: 4294967296 is 2^32, beyond the int32 maximum of
  // 2147483647; "integer" is not a known type tag; and "loud" is text where a float belongs.
  const std::string text =
      "{\"version\": 1, \"entries\": {\"good\": {\"int\": 3}, \"huge\": {\"int\": 4294967296}, "
      "\"typo\": {\"integer\": 1}, \"name\": {\"string\": \"kept\"}, \"wrong\": {\"float\": \"loud\"}}}";
  temp.WritePrefsFile(text);
  LogCapture log;
  PrefsStore store = Opened();
  EXPECT_EQ(store.GetInt("good"), 3);
  EXPECT_EQ(store.GetString("name"), "kept");
  EXPECT_FALSE(store.HasKey("huge"));
  EXPECT_FALSE(store.HasKey("typo"));
  EXPECT_FALSE(store.HasKey("wrong"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "entry 'huge'"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "entry 'typo'"));
  // The copy keeps the three dropped entries, which the next save would otherwise erase for good.
  EXPECT_EQ(TempDataFolder::ReadFile(temp.folder() / "prefs.json.corrupt-1"), text);
  // The readable part is written back cleanly.
  EXPECT_TRUE(store.dirty());
  ASSERT_TRUE(store.Save());
  // Only "good" and "name" are left.
  EXPECT_EQ(Reopened().entries().size(), 2u);
}

TEST_F(PrefsStoreTest, AFileThatCannotBeMovedAsideIsNeverOverwritten) {
  temp.WritePrefsFile("broken but precious");
  ::chmod(temp.folder().c_str(), 0500);  // no renames in the folder
  // A superuser can write to the folder whatever its mode, so the rename would succeed and the
  // case under test could not arise.
  if (::access(temp.folder().c_str(), W_OK) == 0) GTEST_SKIP() << "running with rights that ignore modes";
  LogCapture log;
  PrefsStore store = Opened();
  store.SetInt("a", 1);
  // The broken file could not be renamed, so saving would destroy the only copy of its content.
  EXPECT_FALSE(store.Save());
  ::chmod(temp.folder().c_str(), 0700);
  // Restoring the rights is not enough. The refusal was settled at load and holds for the life of
  // this store; only a new load could judge the file again.
  EXPECT_FALSE(store.Save());
  EXPECT_EQ(temp.ReadPrefsFile(), "broken but precious");
  EXPECT_TRUE(log.Contains(LogLevel::Error, "will not be saved"));
}

TEST_F(PrefsStoreTest, AFailedWriteIsReportedOnceAndRetriedLater) {
  PrefsStore store = Opened();
  store.SetInt("a", 1);
  ASSERT_TRUE(store.Save());
  // The data folder is replaced by a plain file, so nothing can be written into it.
  std::filesystem::rename(temp.folder(), temp.folder().string() + ".away");
  // The folder's own path now names a file, so creating anything beneath it fails even for a
  // superuser.
  std::ofstream(temp.folder()) << "in the way";
  LogCapture log;
  store.SetInt("a", 2);
  EXPECT_FALSE(store.Save());
  EXPECT_FALSE(store.Save());
  // Both saves failed but only the first is logged, which keeps a caller that saves regularly from
  // filling the log.
  EXPECT_EQ(log.Count(LogLevel::Error, "could not be saved"), 1u);
  // A failed save leaves the flag set, so the value 2 is still pending when the folder returns.
  EXPECT_TRUE(store.dirty());

  std::filesystem::remove(temp.folder());
  std::filesystem::rename(temp.folder().string() + ".away", temp.folder());
  // This store may retry because its load had succeeded, so it knows what it is replacing. The
  // next test covers a store whose load failed.
  EXPECT_TRUE(store.Save());
  EXPECT_EQ(Reopened().GetInt("a"), 2);
}

TEST_F(PrefsStoreTest, AFolderThatCouldNotBeCheckedAtLoadIsNeverWrittenLater) {
  std::filesystem::create_directories(temp.folder().parent_path());
  std::ofstream(temp.folder()) << "in the way";
  LogCapture log;
  PrefsStore store = Opened();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "not a folder"));
  // Whatever appears there later was never read, so it must not be replaced.
  std::filesystem::remove(temp.folder());
  temp.WritePrefsFile("stored by an earlier run");
  store.SetInt("a", 1);
  // The path is writable by now, but the store never saw this content, so the save stays refused.
  EXPECT_FALSE(store.Save());
  EXPECT_EQ(temp.ReadPrefsFile(), "stored by an earlier run");
}

TEST_F(PrefsStoreTest, StaleTemporariesOfDeadWritersAreRemoved) {
  std::filesystem::create_directories(temp.folder());
  // Pid 0x7ffffffe is beyond any real pid limit, so no process owns it.
  const auto stale = temp.folder() / "prefs.json.tmp-2147483646";
  temp.WritePrefsFile("{\"version\": 1, \"entries\": {}}");
  std::ofstream(stale) << "half written";
  Opened();
  EXPECT_FALSE(std::filesystem::exists(stale));
}

struct DefaultFolderCase {
  const char* name;
  const char* xdgDataHome;  // null: unset
  const char* home;
  std::optional<std::filesystem::path> expected;
};

// The environment belongs to the whole process, so each case puts both variables back for the
// tests that follow.
class DefaultDataFolderTest : public ::testing::TestWithParam<DefaultFolderCase> {
 protected:
  static void SetOrUnset(const char* name, const char* value) {
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  void SetUp() override {
    saved_[0] = Saved("XDG_DATA_HOME");
    saved_[1] = Saved("HOME");
  }
  void TearDown() override {
    SetOrUnset("XDG_DATA_HOME", saved_[0] ? saved_[0]->c_str() : nullptr);
    SetOrUnset("HOME", saved_[1] ? saved_[1]->c_str() : nullptr);
  }

 private:
  static std::optional<std::string> Saved(const char* name) {
    const char* value = std::getenv(name);
    // Copied into a string because the pointer from getenv may stop being valid once setenv or
    // unsetenv changes the variable.
    return value ? std::optional<std::string>(value) : std::nullopt;
  }
  // XDG_DATA_HOME first, then HOME. An empty optional means the variable was unset, which is
  // restored differently from a variable set to "".
  std::optional<std::string> saved_[2];
};

TEST_P(DefaultDataFolderTest, FollowsTheXdgVariables) {
  SetOrUnset("XDG_DATA_HOME", GetParam().xdgDataHome);
  SetOrUnset("HOME", GetParam().home);
  EXPECT_EQ(DataFolder::DefaultPath(), GetParam().expected);
}

// An absolute XDG_DATA_HOME wins over HOME. If it is unset, empty or relative, the path is built
// from HOME with .local/share. With neither variable there is no folder, and a store given that
// empty optional keeps its values in memory.
INSTANTIATE_TEST_SUITE_P(Environments, DefaultDataFolderTest,
                         ::testing::Values(DefaultFolderCase{"XdgDataHome", "/x/data", "/home/u",
                                                             std::filesystem::path("/x/data/lanebreaker")},
                                           DefaultFolderCase{"HomeOnly", nullptr, "/home/u",
                                                             std::filesystem::path("/home/u/.local/share/lanebreaker")},
                                           DefaultFolderCase{"RelativeXdgIsIgnored", "rel/data", "/home/u",
                                                             std::filesystem::path("/home/u/.local/share/lanebreaker")},
                                           DefaultFolderCase{"EmptyXdgIsIgnored", "", "/home/u",
                                                             std::filesystem::path("/home/u/.local/share/lanebreaker")},
                                           DefaultFolderCase{"Neither", nullptr, nullptr, std::nullopt}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

}  // namespace
}  // namespace lb
