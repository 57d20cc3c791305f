/*
 * Checks the typed layer over the preference store, which keeps bools as integers and dates, time
 * spans, enums and records as text. Most tests work in both directions: they write a value through
 * the typed setter and compare the raw stored text, or plant raw text and read it through the
 * typed getter. Bad text must give the caller's fallback and a log warning, while a missing key
 * gives the fallback. Records differ: they read as an empty optional, and a malformed one is also
 * copied to a side file in the temporary data folder.
 */
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/KelEnumExt.h"
#include "core/KelPrefs.h"
#include "core/LumPrefKeys.h"
#include "platform/log/Log.h"
#include "platform/prefs/TempDataFolder.h"
#include "support/fresh_engine_fixture.h"

using lb::LogCapture;
using lb::LogLevel;

namespace lb::game {

// The gap between 1 and 5 leaves values such as 3 without a name, and the signed type lets -2 be
// read.
enum class Fruit : std::int32_t { Apple = 0, Pear = 1, Plum = 5 };
template <>
struct KelEnumNames<Fruit> {
  // With flags off, a value that has no name is written as its number and not broken up into
  // names.
  static constexpr bool kFlags = false;
  static constexpr std::array entries{KelEnumEntry<Fruit>{"Apple", Fruit::Apple},
                                      KelEnumEntry<Fruit>{"Pear", Fruit::Pear},
                                      KelEnumEntry<Fruit>{"Plum", Fruit::Plum}};
};

// ReadWrite is Read | Write under a name of its own, 8 has no name, and the one-byte type puts 256
// out of range. The enum tests use all three.
enum class Access : std::uint8_t { None = 0, Read = 1, Write = 2, ReadWrite = 3, Run = 4 };
template <>
struct KelEnumNames<Access> {
  // With flags on, a value is written as a list of names when they cover all its bits. A named
  // combination is preferred to its parts, so 3 becomes "ReadWrite" and not "Read, Write".
  static constexpr bool kFlags = true;
  static constexpr std::array entries{
      KelEnumEntry<Access>{"None", Access::None}, KelEnumEntry<Access>{"Read", Access::Read},
      KelEnumEntry<Access>{"Write", Access::Write}, KelEnumEntry<Access>{"ReadWrite", Access::ReadWrite},
      KelEnumEntry<Access>{"Run", Access::Run}};
};

// A record with one property of each kind a record may hold.
struct Profile {
  // These defaults are what a read record holds for properties that the stored text leaves out.
  std::int32_t Level = 1;
  float Volume = 0.5f;
  bool Muted = false;
  std::string Title = "none";
  std::optional<std::string> Nick;

  // The order here is the order of properties in the stored JSON, and the names are the ones
  // written. Changing either changes the text that the tests compare.
  static constexpr auto Fields() {
    return KelRecordFields(KelField("Level", &Profile::Level), KelField("Volume", &Profile::Volume),
                           KelField("Muted", &Profile::Muted), KelField("Title", &Profile::Title),
                           KelField("Nick", &Profile::Nick));
  }
};

namespace {

class KelPrefsTest : public lb::testing::FreshEngineTest {
 protected:
  void SetUp() override { FreshEngineTest::SetUp(); }

  // The store's files land here, as the test of misshapen records shows by finding the copies kept
  // aside in this folder.
  lb::testing::TempDataFolder temp;
};

TEST_F(KelPrefsTest, BoolsAreStoredAsOneOrZeroAndAnyOtherIntegerReadsTrue) {
  KelPrefs::SetBool("on", true);
  KelPrefs::SetBool("off", false);
  EXPECT_EQ(KelPrefs::GetInt("on"), 1);
  EXPECT_EQ(KelPrefs::GetInt("off"), 0);
  KelPrefs::SetInt("seven", 7);
  KelPrefs::SetInt("negative", -1);
  EXPECT_TRUE(KelPrefs::GetBool("seven"));
  EXPECT_TRUE(KelPrefs::GetBool("negative"));
  // The stored 0 wins over a default of true; the default counts only when the key is missing.
  EXPECT_FALSE(KelPrefs::GetBool("off", true));
  EXPECT_TRUE(KelPrefs::GetBool("missing", true));
  EXPECT_FALSE(KelPrefs::GetBool("missing"));
  // A key holding text exists, but holds no integer.
  KelPrefs::SetString("text", "1");
  EXPECT_FALSE(KelPrefs::GetBool("text", true));
}

struct DateTimeCase {
  KelDateTime value;
  const char* text;
};

// Dereferences the result of FromParts unchecked, so the parts must form a valid date. The
// fraction counts units of 100 nanoseconds, up to 9999999, and the offset is in minutes: -330 is
// written as -05:30.
KelDateTime Date(int y, int mo, int d, int h, int mi, int s, std::int32_t fraction, KelDateTimeKind kind,
                 std::int32_t offset = 0) {
  return *KelDateTime::FromParts(y, mo, d, h, mi, s, fraction, kind, offset);
}

TEST_F(KelPrefsTest, DateTimesAreStoredInRoundTripFormWithTheirKind) {
  // The suffix carries the kind: Z for Utc, nothing for Unspecified, an offset for Local, even
  // when that offset is zero. The fraction always takes seven digits, so 1 is written as .0000001.
  // The last two rows are the ends of the year range.
  const std::vector<DateTimeCase> cases = {
      {Date(2024, 3, 5, 14, 7, 9, 1234567, KelDateTimeKind::Utc), "2024-03-05T14:07:09.1234567Z"},
      {Date(2024, 3, 5, 14, 7, 9, 0, KelDateTimeKind::Unspecified), "2024-03-05T14:07:09.0000000"},
      {Date(2024, 2, 29, 23, 59, 59, 9999999, KelDateTimeKind::Local, 120), "2024-02-29T23:59:59.9999999+02:00"},
      {Date(1999, 12, 31, 0, 0, 0, 1, KelDateTimeKind::Local, -330), "1999-12-31T00:00:00.0000001-05:30"},
      {Date(2020, 6, 1, 12, 0, 0, 0, KelDateTimeKind::Local, 0), "2020-06-01T12:00:00.0000000+00:00"},
      {Date(1, 1, 1, 0, 0, 0, 0, KelDateTimeKind::Unspecified), "0001-01-01T00:00:00.0000000"},
      {Date(9999, 12, 31, 23, 59, 59, 9999999, KelDateTimeKind::Utc), "9999-12-31T23:59:59.9999999Z"},
  };
  for (const auto& c : cases) {
    KelPrefs::SetDateTime("when", c.value);
    // The raw text is compared as well as the value read back, since a writer and a reader that
    // erred in the same way would still agree with each other.
    EXPECT_EQ(KelPrefs::GetString("when"), c.text);
    EXPECT_EQ(KelPrefs::GetDateTime("when"), c.value) << c.text;
  }
  // Ticks count from the first day of year 1, so the second day starts at exactly one day's worth.
  EXPECT_EQ(Date(1, 1, 2, 0, 0, 0, 0, KelDateTimeKind::Utc).ticks, KelDateTime::kTicksPerDay);
}

TEST_F(KelPrefsTest, DateTimeReadingAcceptsShortFractionsAndRejectsBadText) {
  const KelDateTime fallback = Date(2000, 1, 1, 0, 0, 0, 0, KelDateTimeKind::Utc);
  // A short fraction is filled up on the right: .5 means 5000000 units, not 5.
  KelPrefs::SetString("when", "2024-03-05T14:07:09.5Z");
  EXPECT_EQ(KelPrefs::GetDateTime("when", fallback), Date(2024, 3, 5, 14, 7, 9, 5000000, KelDateTimeKind::Utc));
  KelPrefs::SetString("when", "2024-03-05T14:07:09");
  EXPECT_EQ(KelPrefs::GetDateTime("when", fallback), Date(2024, 3, 5, 14, 7, 9, 0, KelDateTimeKind::Unspecified));

  EXPECT_EQ(KelPrefs::GetDateTime("missing", fallback), fallback);
  KelPrefs::SetString("empty", "");
  EXPECT_EQ(KelPrefs::GetDateTime("empty", fallback), fallback);

  // In order: a leap day in a common year, month 13, hour 24, a space in place of the T, eight
  // fraction digits, an offset of 15 hours, text after the Z, and no date at all.
  for (const char* bad :
       {"2023-02-29T00:00:00.0000000", "2024-13-01T00:00:00", "2024-03-05T24:00:00", "2024-03-05 14:07:09",
        "2024-03-05T14:07:09.12345678", "2024-03-05T14:07:09+15:00", "2024-03-05T14:07:09Zjunk", "yesterday"}) {
    // A new capture for each text, so the warning found below cannot be left over from an earlier
    // one.
    LogCapture log;
    KelPrefs::SetString("when", bad);
    EXPECT_EQ(KelPrefs::GetDateTime("when", fallback), fallback) << bad;
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "not a date and time")) << bad;
  }
}

struct TimeSpanCase {
  TimeSpan value;
  const char* text;
};

TEST_F(KelPrefsTest, TimeSpansAreStoredInConstantForm) {
  using std::chrono::hours;
  using std::chrono::milliseconds;
  using std::chrono::minutes;
  using std::chrono::seconds;
  // Days appear only from 24 hours up, so 26 hours start with "1.02", and the fraction appears
  // only when it is not zero. One minus sign covers the whole value. The last two rows are the
  // limits of the 64-bit count; the smallest has a magnitude one larger than the largest, so it
  // cannot simply be negated before it is written.
  const std::vector<TimeSpanCase> cases = {
      {TimeSpan(0), "00:00:00"},
      {milliseconds(1500), "00:00:01.5000000"},
      {TimeSpan(1), "00:00:00.0000001"},
      {TimeSpan(-1), "-00:00:00.0000001"},
      {hours(26) + minutes(3) + seconds(4), "1.02:03:04"},
      {-(hours(49) + milliseconds(250)), "-2.01:00:00.2500000"},
      {hours(23) + minutes(59) + seconds(59), "23:59:59"},
      {TimeSpan(std::numeric_limits<std::int64_t>::max()), "10675199.02:48:05.4775807"},
      {TimeSpan(std::numeric_limits<std::int64_t>::min()), "-10675199.02:48:05.4775808"},
  };
  for (const auto& c : cases) {
    KelPrefs::SetTimeSpan("span", c.value);
    EXPECT_EQ(KelPrefs::GetString("span"), c.text);
    EXPECT_EQ(KelPrefs::GetTimeSpan("span"), c.value) << c.text;
  }
}

TEST_F(KelPrefsTest, TimeSpanReadingTakesTheGeneralFormsAndRejectsBadText) {
  using std::chrono::hours;
  using std::chrono::minutes;
  const TimeSpan fallback = std::chrono::seconds(9);
  // Two parts are hours and minutes, while a lone number is days: "3" gives 72 hours. The fraction
  // .1 is a tenth of a second, 100 milliseconds.
  const std::vector<TimeSpanCase> accepted = {{hours(1) + minutes(2), "1:02"},
                                              {hours(72), "3"},
                                              {-hours(24), "-1"},
                                              {std::chrono::milliseconds(100), "00:00:00.1"}};
  for (const auto& c : accepted) {
    KelPrefs::SetString("span", c.text);
    EXPECT_EQ(KelPrefs::GetTimeSpan("span", fallback), c.value) << c.text;
  }
  EXPECT_EQ(KelPrefs::GetTimeSpan("missing", fallback), fallback);
  // Hours, minutes and seconds must stay below 24, 60 and 60. The rest break the layout, have too
  // many fraction digits or overflow. 10675199.02:48:05.4775808 is one unit past the largest
  // value, though the same digits with a minus sign are valid.
  for (const char* bad : {"24:00:00", "00:60:00", "00:00:60", "1.2.3", "12:", "00:00:00.12345678", "--1",
                          "10675199.02:48:05.4775808", "99999999999999999999", "soon"}) {
    LogCapture log;
    KelPrefs::SetString("span", bad);
    EXPECT_EQ(KelPrefs::GetTimeSpan("span", fallback), fallback) << bad;
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "not a time span")) << bad;
  }
}

TEST_F(KelPrefsTest, EnumsAreStoredByName) {
  // The keys describe the cases. 5 is Read 1 + Run 4. 7 is ReadWrite 3 + Run 4. 9 is Read 1 + 8,
  // and as 8 has no name the whole value is written as "9", not as a mix of name and number.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"Pear", "Pear"},       {"unnamed fruit", "3"}, {"flags", "Read, Run"},      {"named combination", "ReadWrite"},
      {"zero flags", "None"}, {"unnamed flag", "8"},  {"partly named flags", "9"}, {"all flags", "ReadWrite, Run"}};
  KelPrefs::SetEnum("Pear", Fruit::Pear);
  KelPrefs::SetEnum("unnamed fruit", static_cast<Fruit>(3));
  KelPrefs::SetEnum("flags", static_cast<Access>(5));
  KelPrefs::SetEnum("named combination", static_cast<Access>(3));
  KelPrefs::SetEnum("zero flags", Access::None);
  KelPrefs::SetEnum("unnamed flag", static_cast<Access>(8));
  KelPrefs::SetEnum("partly named flags", static_cast<Access>(9));
  KelPrefs::SetEnum("all flags", static_cast<Access>(7));
  for (const auto& [key, text] : expected) EXPECT_EQ(KelPrefs::GetString(key), text) << key;

  // Each fallback differs from the stored value, so a failed read could not pass for a good one.
  EXPECT_EQ(KelPrefs::GetEnum("Pear", Fruit::Apple), Fruit::Pear);
  EXPECT_EQ(KelPrefs::GetEnum("unnamed fruit", Fruit::Apple), static_cast<Fruit>(3));
  EXPECT_EQ(KelPrefs::GetEnum("flags", Access::None), static_cast<Access>(5));
  EXPECT_EQ(KelPrefs::GetEnum("partly named flags", Access::None), static_cast<Access>(9));
  EXPECT_EQ(KelPrefs::GetEnum("all flags", Access::None), static_cast<Access>(7));
}

TEST_F(KelPrefsTest, EnumReadingParsesNamesAndNumbersAndRejectsTheRest) {
  // Spaces around a name are ignored, and numbers may carry a sign. A list of names is combined
  // bit by bit even though Fruit is not a flags enum: 1 | 5 is 5, which is Plum.
  const std::vector<std::pair<const char*, Fruit>> accepted = {
      {"Plum", Fruit::Plum},          {" Plum ", Fruit::Plum}, {"5", Fruit::Plum},
      {"-2", static_cast<Fruit>(-2)}, {"+1", Fruit::Pear},     {"Pear, Plum", static_cast<Fruit>(5)}};
  for (const auto& [text, value] : accepted) {
    KelPrefs::SetString("fruit", text);
    EXPECT_EQ(KelPrefs::GetEnum("fruit", Fruit::Apple), value) << text;
  }
  // No space is needed after the comma: 2 | 4 gives 6.
  KelPrefs::SetString("access", "Write,Run");
  EXPECT_EQ(KelPrefs::GetEnum("access", Access::None), static_cast<Access>(6));
  EXPECT_EQ(KelPrefs::GetEnum("missing", Fruit::Pear), Fruit::Pear);

  // Names are case-sensitive, a trailing comma leaves an empty name, and the last number does not
  // fit 32 bits. For "Pear," the fallback equals what a lenient reader would return, so there only
  // the warning proves the rejection.
  for (const char* bad : {"plum", "Banana", "Pear,", "1.5", "99999999999"}) {
    LogCapture log;
    KelPrefs::SetString("fruit", bad);
    EXPECT_EQ(KelPrefs::GetEnum("fruit", Fruit::Pear), Fruit::Pear) << bad;
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "not an enum value")) << bad;
  }
  // Cut down to one byte, 256 would become 0 and read as None. Getting the fallback Read shows
  // that the range is checked first.
  KelPrefs::SetString("access", "256");
  EXPECT_EQ(KelPrefs::GetEnum("access", Access::Read), Access::Read);
}

TEST_F(KelPrefsTest, EnumKeysAreStoredUnderTheMembersName) {
  KelPrefs::SetInt(LumPrefKeys::UserInfo, 3);
  EXPECT_EQ(KelPrefs::GetInt("UserInfo"), 3);
  KelEnumExt::SetString(LumPrefKeys::LevelInfo, "x");
  EXPECT_EQ(KelPrefs::GetString("LevelInfo"), "x");
  // Here the enum member is the key, not the value: its name "Plum" becomes the key.
  KelEnumExt::SetBool(Fruit::Plum, true);
  EXPECT_EQ(KelPrefs::GetInt("Plum"), 1);
  KelEnumExt::SetTimeSpan(Fruit::Pear, std::chrono::seconds(2));
  EXPECT_EQ(KelPrefs::GetString("Pear"), "00:00:02");
  KelEnumExt::SetEnum(Fruit::Apple, Access::Write);
  EXPECT_EQ(KelEnumExt::GetEnum(Fruit::Apple, Access::None), Access::Write);
  // A key value without a name falls back to its number, just as a stored enum value does.
  KelEnumExt::SetFloat(static_cast<Fruit>(7), 1.5f);
  EXPECT_EQ(KelPrefs::GetFloat("7"), 1.5f);
  EXPECT_TRUE(KelEnumExt::HasKey(LumPrefKeys::UserInfo));
  KelEnumExt::DeleteKey(LumPrefKeys::UserInfo);
  EXPECT_FALSE(KelPrefs::HasKey("UserInfo"));
}

TEST_F(KelPrefsTest, RecordsAreStoredAsCompactJsonInDeclarationOrder) {
  Profile profile;
  KelEnumExt::SetObject(Fruit::Apple, profile);
  // An empty optional is written as null and not left out, so all five properties are present.
  EXPECT_EQ(KelPrefs::GetString("Apple"), R"({"Level":1,"Volume":0.5,"Muted":false,"Title":"none","Nick":null})");

  // A whole float keeps its decimal part, so 2.0f is written as 2.0. Quotes and the line break are
  // escaped in the text and must come back as the original characters.
  profile = {-3, 2.0f, true, "say \"hi\"\n", "Zed"};
  KelEnumExt::SetObject(Fruit::Apple, profile);
  EXPECT_EQ(KelPrefs::GetString("Apple"),
            R"({"Level":-3,"Volume":2.0,"Muted":true,"Title":"say \"hi\"\n","Nick":"Zed"})");
  std::optional<Profile> read = KelEnumExt::GetObject<Profile>(Fruit::Apple);
  // The optional is asserted before it is dereferenced below.
  ASSERT_TRUE(read);
  EXPECT_EQ(read->Level, -3);
  EXPECT_EQ(read->Volume, 2.0f);
  EXPECT_TRUE(read->Muted);
  EXPECT_EQ(read->Title, "say \"hi\"\n");
  EXPECT_EQ(read->Nick, "Zed");
}

TEST_F(KelPrefsTest, RecordReadingIgnoresCaseKeepsDefaultsAndSkipsUnknownProperties) {
  // "level" matches Level in spite of its case, the null empties Nick, and the nested "extra"
  // value is skipped whole. Volume and Title are absent and keep their defaults.
  KelPrefs::SetString("Apple", R"({"level":4,"NICK":null,"extra":{"deep":[1,2,{"x":null}]},"Other":"x"})");
  std::optional<Profile> read = KelEnumExt::GetObject<Profile>(Fruit::Apple);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->Level, 4);
  EXPECT_EQ(read->Volume, 0.5f);
  EXPECT_EQ(read->Title, "none");
  EXPECT_FALSE(read->Nick);

  // Two spellings of one property: the later one wins.
  KelPrefs::SetString("Apple", R"({"level":2,"Level":1})");
  EXPECT_EQ(KelEnumExt::GetObject<Profile>(Fruit::Apple)->Level, 1);
  KelPrefs::SetString("Apple", R"({"Level":1,"LEVEL":2})");
  EXPECT_EQ(KelEnumExt::GetObject<Profile>(Fruit::Apple)->Level, 2);
}

TEST_F(KelPrefsTest, AnAbsentEmptyOrNullRecordReadsAsNoneQuietly) {
  // One capture spans all three reads, so a single message from any of them fails the test.
  LogCapture log;
  EXPECT_FALSE(KelEnumExt::GetObject<Profile>(Fruit::Pear));
  KelPrefs::SetString("Pear", "");
  EXPECT_FALSE(KelEnumExt::GetObject<Profile>(Fruit::Pear));
  KelPrefs::SetString("Pear", "null");
  EXPECT_FALSE(KelEnumExt::GetObject<Profile>(Fruit::Pear));
  EXPECT_TRUE(log.entries().empty());
}

TEST_F(KelPrefsTest, ARecordOfTheWrongShapeReadsAsNoneWithAWarningAndACopyKeptAside) {
  // These cover wrong kinds of value, numbers out of range, texts that are not objects, and broken
  // JSON. Level must be written as an integer, so even 1.0 is refused, and 4294967296 is 2 to the
  // power 32. 1e39 is above the largest float. Null suits Nick, which is optional, but not Title.
  // An object with none of the known properties is refused, as is the exact same name twice,
  // although two spellings of it are accepted elsewhere. The last one nests 80000 arrays inside an
  // unknown property.
  const std::vector<std::string> bad = {
      R"({"Level":"4"})", R"({"Level":1.5})", R"({"Level":1.0})", R"({"Level":4294967296})", R"({"Muted":1})",
      R"({"Title":null})", R"({"Nick":5})", R"({"Volume":"loud"})", R"({"Volume":1e39})", "[1,2]", "42", "1.0",
      "{\"Level\":", "not json",
      // Some other value altogether, and what a strict reader refuses.
      R"({"int":5})", R"({"Level":1,"Level":2})",
      R"({"Level":1,"deep":)" + std::string(80000, '[') + std::string(80000, ']') + "}"};
  for (std::size_t i = 0; i < bad.size(); ++i) {
    const std::string& text = bad[i];
    // Cut to 40 characters because the last text is more than 160000 long.
    SCOPED_TRACE(text.substr(0, 40));
    LogCapture log;
    KelPrefs::SetString("Plum", text);
    EXPECT_FALSE(KelEnumExt::GetObject<Profile>(Fruit::Plum));
    // Read a second time on purpose, so that the file checks below would notice a second copy.
    EXPECT_FALSE(KelEnumExt::GetObject<Profile>(Fruit::Plum));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "KelPrefs: stored record 'Plum' is not valid"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, text));
    // Reading does not change what is stored; the value is kept aside once, however often it is read.
    EXPECT_EQ(KelPrefs::GetString("Plum"), text);
    // Files from earlier passes remain, so the number rises by one per text: for i = 0 the copy is
    // corrupt-1, and corrupt-2 must not exist yet.
    const auto aside = temp.folder() / ("prefs.json.corrupt-" + std::to_string(i + 1));
    EXPECT_NE(lb::testing::TempDataFolder::ReadFile(aside).find("\"Plum\""), std::string::npos) << aside;
    EXPECT_FALSE(std::filesystem::exists(temp.folder() / ("prefs.json.corrupt-" + std::to_string(i + 2))));
  }
}

TEST_F(KelPrefsTest, ARecordWithSomeOfItsPropertiesKeepsIgnoringUnknownOnes) {
  // One known property is enough. With "int" alone this text was refused above; adding Level makes
  // it a valid record and "int" is just skipped.
  KelPrefs::SetString("Plum", R"({"int":5,"Level":3})");
  std::optional<Profile> read = KelEnumExt::GetObject<Profile>(Fruit::Plum);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->Level, 3);
  // An object with no properties at all still counts as a record, unlike one that holds only
  // unknown properties.
  KelPrefs::SetString("Plum", "{}");
  EXPECT_TRUE(KelEnumExt::GetObject<Profile>(Fruit::Plum));
}

}  // namespace

}  // namespace lb::game
