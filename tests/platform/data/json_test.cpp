/*
 * Checks the strict JSON parser and the file reader beneath it. The parser tests pass text
 * straight to ParseJson and look at nesting depth, repeated keys and the characters allowed in
 * error messages, under both the default limits and those for stored files. The file tests work in
 * a temporary folder and check the size cap and the refusal of things that are not regular files.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/data/Json.h"
#include "platform/data/TextFile.h"

namespace lb {
namespace {

// Nested(2, '[', ']', "1") gives [[1]]. The depth must not be negative, since the cast would turn
// it into a huge length.
std::string Nested(int depth, char open, char close, const std::string& inner) {
  return std::string(static_cast<std::size_t>(depth), open) + inner +
         std::string(static_cast<std::size_t>(depth), close);
}

struct StrictCase {
  const char* name;
  std::string text;
  const char* expected;  // empty: parses
};

TEST(StrictJson, RefusesDeepNestingAndRepeatedKeys) {
  // An object counts as a level like an array, so one object around 128 arrays makes 129 and is
  // refused. The garbage text is built with an explicit length of 3 bytes.
  const StrictCase cases[] = {
      {"nesting at the cap", Nested(128, '[', ']', "1"), ""},
      {"one level past the cap", Nested(129, '[', ']', "1"), "f.json: nested deeper than 128 levels at /0/0"},
      {"far past the cap", Nested(100000, '[', ']', ""), "nested deeper than 128 levels"},
      {"objects count too", "{\"a\":" + Nested(128, '[', ']', "") + "}", "nested deeper than 128 levels at /a/0"},
      {"repeated top-level key", R"({"objects": [{"name": "A"}], "objects": []})",
       "f.json: key \"objects\" appears twice in /"},
      {"repeated key deep inside", R"({"objects": [{"name": "A"}, {"name": "B", "name": "C"}]})",
       "key \"name\" appears twice in /objects/1"},
      {"same key in sibling objects", R"({"a": {"x": 1}, "b": {"x": 2}, "c": [{"x": 1}, {"x": 2}]})", ""},
      {"binary garbage", std::string("\x01\xff{", 3), "f.json: not valid JSON"},
  };
  for (const StrictCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto parsed = ParseJson(c.text, "f.json");
    if (std::string(c.expected).empty()) {
      EXPECT_TRUE(parsed.ok()) << parsed.error();
    } else {
      ASSERT_FALSE(parsed.ok());
      // A search, because some rows give only a fragment; the path for deep nesting runs on past
      // the /0/0 quoted there.
      EXPECT_NE(parsed.error().find(c.expected), std::string::npos) << parsed.error();
    }
  }
}

TEST(StrictJson, RepeatedKeyNamesTheObjectHoldingIt) {
  const StrictCase cases[] = {
      {"top level", R"({"objects": [{"name": "A"}], "objects": []})", "f.json: key \"objects\" appears twice in /"},
      {"in a list", R"({"objects": [{"name": "A"}, {"name": "B", "name": "C"}]})",
       "f.json: key \"name\" appears twice in /objects/1"},
      {"in an object", R"({"a": {"x": 1, "y": 2, "x": 3}})", "f.json: key \"x\" appears twice in /a"},
  };
  for (const StrictCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Unlike the test above, this compares the whole message, so the path must end at the object
    // holding the repeated key. In the last case another key stands between the two, so checking
    // neighbours alone would not be enough.
    EXPECT_EQ(ParseJson(c.text, "f.json").error(), c.expected);
  }
}

TEST(StrictJson, ErrorsShowNoRawBytes) {
  // The seven bytes include a delete, an escape sequence and the lone first byte of a UTF-8 pair,
  // none of which may be echoed.
  auto parsed = ParseJson(std::string("\x7f\x1b[31m\xc3", 7), "f.json");
  ASSERT_FALSE(parsed.ok());
  // Bytes above 0x7f fail whether char is signed or not: as negative values they miss the lower
  // bound, otherwise the upper one.
  for (char c : parsed.error()) EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7f)) << parsed.error();
}

TEST(StrictJson, StoredFilesHaveTheirOwnLimits) {
  // These limits must admit 64 levels and refuse 80000; the exact cap is not pinned here.
  EXPECT_TRUE(ParseJson(Nested(64, '[', ']', ""), "prefs.json", kStoredJsonLimits).ok());
  auto deep = ParseJson(Nested(80000, '[', ']', ""), "prefs.json", kStoredJsonLimits);
  EXPECT_FALSE(deep.ok());
  auto repeated = ParseJson(R"({"version": 1, "version": 2})", "prefs.json", kStoredJsonLimits);
  ASSERT_FALSE(repeated.ok());
  EXPECT_NE(repeated.error().find("\"version\" appears twice"), std::string::npos);
}

class RegularFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep parallel runs apart; a leftover folder of the same
    // name is cleared before use.
    folder_ =
        std::filesystem::temp_directory_path() / ("lb-textfile-" + std::to_string(::getpid()) + "-" +
                                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::filesystem::path folder_;
};

TEST_F(RegularFileTest, ReadsRegularFilesUpToTheCap) {
  const auto file = folder_ / "a.json";
  // The temporary stream closes at the end of this statement, so the text is in the file before it
  // is read.
  std::ofstream(file) << "{\"objects\": []}";
  // The text is exactly 15 bytes long, which shows that the cap is inclusive: 15 reads it and 14
  // refuses it.
  auto text = ReadRegularFile(file, 15);
  ASSERT_TRUE(text.ok()) << text.error();
  EXPECT_EQ(*text, "{\"objects\": []}");
  auto tooBig = ReadRegularFile(file, 14);
  ASSERT_FALSE(tooBig.ok());
  EXPECT_EQ(tooBig.error(), file.string() + ": larger than 14 bytes");
  EXPECT_EQ(ReadRegularFile(folder_ / "missing.json", 100).error(),
            (folder_ / "missing.json").string() + ": file not found");
}

TEST_F(RegularFileTest, RefusesPipesDevicesAndFoldersWithoutBlocking) {
  // Opening a pipe that has no writer would normally block, and /dev/zero never ends, so a reader
  // that skipped the file type check could hang here instead of failing.
  const auto fifo = folder_ / "scene.json";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const auto zero = folder_ / "zero.json";
  std::filesystem::create_symlink("/dev/zero", zero);
  for (const auto& file : {fifo, zero, folder_}) {
    SCOPED_TRACE(file.string());
    auto text = ReadJsonFile(file);
    ASSERT_FALSE(text.ok());
    // The message carries the path as it was given, so for the link it names zero.json and not the
    // device behind it.
    EXPECT_EQ(text.error(), file.string() + ": not a regular file");
  }
}

}  // namespace
}  // namespace lb
