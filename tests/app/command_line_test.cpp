/*
 * Runs the program as a child process with different command lines and judges it from outside, by
 * its exit code, its stdout and stderr and the files it leaves behind. Three parameterised suites
 * cover options that take effect, command lines refused with code 2, and the folder for saved
 * data; a plain test covers help and version. Each test makes its own ScratchFolder, which
 * receives the run's captured output and whatever the run saves by default. The shared kFixture
 * points the program at the headless fixture, whose levels are 0 and 1.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "ProgramRun.h"
#include "headless_fixture.h"

namespace lb::game {

namespace {

using lb::testing::AppFixture;
using lb::testing::Lines;
using lb::testing::ProgramOutcome;
using lb::testing::RunProgram;
using lb::testing::RunProgramWithData;
using lb::testing::ScratchFolder;
using lb::testing::ScratchHome;

// Both texts are searched for as substrings. An empty one is found in any output, so it checks
// nothing; in particular, an empty err does not demand a silent stderr.
struct CommandCase {
  const char* name;
  std::string arguments;
  int code;
  const char* out;  // expected on stdout
  const char* err;  // expected on stderr
};

void PrintTo(const CommandCase& c, std::ostream* out) { *out << c.name; }

class CommandLineTest : public ::testing::TestWithParam<CommandCase> {};

TEST_P(CommandLineTest, HeadlessOptionsReachTheHost) {
  ScratchFolder scratch("command-line");
  const ProgramOutcome run = RunProgramWithData(scratch, GetParam().arguments);
  EXPECT_EQ(run.code, GetParam().code) << run.err;
  EXPECT_NE(run.out.find(GetParam().out), std::string::npos) << run.out;
  EXPECT_NE(run.err.find(GetParam().err), std::string::npos) << run.err;
}

// The single quotes keep a path with spaces together as one argument.
const std::string kFixture = "--assets '" + AppFixture("headless").string() + "'";

// Races that are played out match only the start of the result line, since their length depends on
// play. The two cases with a cap of half a second end before anyone can win, so their whole line
// is known, and 5e-1 has to print the same time=0.50 as 0.5.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineTest,
    ::testing::Values(CommandCase{"TwoLevels", "--headless --idle --seed 3 --levels 2 " + kFixture, 0,
                                  "result: success level=0 shown=1", ""},
                      CommandCase{"ChosenLevel", "--headless --level 1 --max-seconds 0.5 " + kFixture, 0,
                                  "result: timeout level=1 shown=1 time=0.50 winner=none\n", ""},
                      CommandCase{"Autopilot", "--headless --autopilot --seed 3 " + kFixture, 0,
                                  "result: success level=0 shown=1", ""},
                      // Decimal text only: leading zeros and exponents read as a person means them.
                      CommandCase{"LevelWithLeadingZero", "--headless --level 01 --max-seconds 5e-1 " + kFixture, 0,
                                  "result: timeout level=1 shown=1 time=0.50 winner=none\n", ""},
                      CommandCase{"NoLevels", "--headless --assets '" + AppFixture("no_levels").string() + "'", 1, "",
                                  "no level in the build list"}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// The option is searched for anywhere in the line, so a longer entry, such as those for level 7,
// fixes the wording of the message as well.
struct UsageCase {
  const char* name;
  std::string arguments;
  const char* option;  // named in the one line on stderr
};

void PrintTo(const UsageCase& c, std::ostream* out) { *out << c.name; }

class UsageErrorTest : public ::testing::TestWithParam<UsageCase> {};

// A bad command line plays nothing: exit 2 and one line that names the option.
TEST_P(UsageErrorTest, ExitsTwoWithOneLineNamingTheOption) {
  ScratchFolder scratch("usage");
  // The fixture's --assets comes after the case's own arguments. In MissingValue the word after
  // --level is therefore --assets, which must not be taken as the value, and in EmptyAssets the
  // empty value has to be refused although a good one follows.
  const ProgramOutcome run = RunProgram(scratch, GetParam().arguments + " " + kFixture);
  EXPECT_EQ(run.code, 2) << run.err;
  EXPECT_EQ(run.out, "");
  const std::vector<std::string> lines = Lines(run.err);
  ASSERT_EQ(lines.size(), 1u) << run.err;
  EXPECT_EQ(lines[0].rfind("lanebreaker: ", 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find(GetParam().option), std::string::npos) << lines[0];
  // The command line has to be checked before the data folder is created, or a mistyped option
  // would leave files in the user's home.
  EXPECT_FALSE(std::filesystem::exists(ScratchHome(scratch))) << "a usage error wrote the default data folder";
}

// Some values lie just past a limit: 2147483648 is the first that a signed 32-bit level cannot
// hold, and 4294967296 the first beyond an unsigned 32-bit seed. 1e400 exceeds the largest double,
// about 1.8e308. The texts nan, inf and 0x1p3, which is 8 in hexadecimal, are all accepted by the
// C function strtod, so parsing with it alone would let them through. The level 7 cases can be
// refused only after the fixture's build list has been read.
INSTANTIATE_TEST_SUITE_P(
    Cases, UsageErrorTest,
    ::testing::Values(
        UsageCase{"MaxSecondsNotANumber", "--headless --max-seconds nan", "--max-seconds"},
        UsageCase{"MaxSecondsInfinite", "--headless --max-seconds inf", "--max-seconds"},
        UsageCase{"MaxSecondsBeyondDouble", "--headless --max-seconds 1e400", "--max-seconds"},
        UsageCase{"MaxSecondsInHex", "--headless --max-seconds 0x1p3", "--max-seconds"},
        UsageCase{"MaxSecondsZero", "--headless --max-seconds 0", "--max-seconds"},
        UsageCase{"EmptyDataDir", "--headless --data-dir ''", "--data-dir"},
        UsageCase{"EmptyAssets", "--check --assets ''", "--assets"},
        UsageCase{"LevelInHex", "--headless --level 0x1", "--level"},
        UsageCase{"LevelNegative", "--headless --level -1", "--level"},
        UsageCase{"LevelBeyond32Bits", "--headless --level 2147483648", "--level"},
        // The fixture's levels are 0 and 1; the window would otherwise wait on nothing.
        UsageCase{"LevelNotInTheBuild", "--headless --level 7",
                  "--level: level 7 is not in the build list (its levels: 0, 1)"},
        UsageCase{"LevelNotInTheBuildInAWindow", "--level 7", "--level: level 7 is not in the build list"},
        UsageCase{"SeedNegative", "--headless --seed -1", "--seed"},
        UsageCase{"SeedBeyond32Bits", "--headless --seed 4294967296", "--seed"},
        UsageCase{"NoLevelsToPlay", "--headless --levels 0", "--levels"},
        UsageCase{"LevelsWithoutHeadless", "--levels 2", "--levels"},
        UsageCase{"MissingValue", "--headless --level", "--level"},
        UsageCase{"UnknownOption", "--headless --fast", "--fast"},
        UsageCase{"CheckWhilePlaying", "--check --headless", "--check"},
        UsageCase{"MaxSecondsAlone", "--max-seconds 5", "--max-seconds requires --headless or --balance"},
        UsageCase{"SeedsWithoutBalance", "--headless --seeds 2", "--seeds"},
        UsageCase{"NoSeeds", "--balance --seeds 0", "--seeds"},
        UsageCase{"SeedsBeyondWhatCanBePlanned", "--balance --seeds 100001", "--seeds"},
        UsageCase{"BalanceWhilePlaying", "--balance --headless", "--balance"},
        UsageCase{"BalanceWithOneSeed", "--balance --seed 3", "--balance"},
        UsageCase{"BalanceByTheAutopilot", "--balance --autopilot", "--balance"},
        UsageCase{"WindowOneNumber", "--window 720", "--window"},
        UsageCase{"WindowThreeNumbers", "--window 720x1280x2", "--window"},
        UsageCase{"WindowWithoutWidth", "--window 0x1280", "--window"},
        UsageCase{"WindowBeyondAnyDisplay", "--window 720x16385", "--window"},
        UsageCase{"WindowSigned", "--window +720x1280", "--window"},
        UsageCase{"WindowHeadless", "--headless --window 1280x720", "--window"},
        UsageCase{"BalanceOfALevelNotInTheBuild", "--balance --level 7", "--level: level 7 is not in the build list"}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST(CommandLine, HelpAndVersionExitZero) {
  ScratchFolder scratch("usage");
  // Neither run is given --assets, so help and version have to work without a content root being
  // named.
  const ProgramOutcome help = RunProgram(scratch, "--help");
  EXPECT_EQ(help.code, 0) << help.err;
  EXPECT_NE(help.out.find("--no-save"), std::string::npos) << help.out;
  const ProgramOutcome version = RunProgram(scratch, "--version");
  EXPECT_EQ(version.code, 0) << version.err;
  EXPECT_FALSE(version.out.empty());
}

// Where preferences and analytics go, and what happens when they cannot.
struct DataFolderCase {
  const char* name;
  std::string arguments;  // <scratch> stands for the case's scratch folder
  int code;
  const char* err;      // in the one line on stderr when the run fails
  const char* written;  // what the run must leave under <scratch>; empty: nothing but its output
};

void PrintTo(const DataFolderCase& c, std::ostream* out) { *out << c.name; }

class DataFolderTest : public ::testing::TestWithParam<DataFolderCase> {};

std::string InScratch(std::string text, const ScratchFolder& scratch) {
  // The number 9 is the length of the marker. Each search starts again from the beginning, so the
  // loop ends only because the scratch path does not itself contain the marker.
  for (std::size_t at; (at = text.find("<scratch>")) != std::string::npos;)
    text.replace(at, 9, scratch.path().string());
  return text;
}

// Everything under the folder but the program's own output files.
std::vector<std::string> FilesUnder(const std::filesystem::path& folder) {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    const std::string relative = std::filesystem::relative(entry.path(), folder).generic_string();
    // Paths are compared relative to the folder, so only these three names at its top level are
    // skipped. Directories are listed as well, which means that even an empty data folder counts
    // as something left behind.
    if (relative != "stdout" && relative != "stderr" && relative != "file") files.push_back(relative);
  }
  return files;
}

TEST_P(DataFolderTest, PlaysOnlyWithAFolderItCanWriteUnlessToldNotToSave) {
  const DataFolderCase& c = GetParam();
  ScratchFolder scratch("data-folder");
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // program starts. FolderUnderAFile uses it as a parent, where no folder can be created; the
  // other cases ignore it.
  std::ofstream(scratch.path() / "file") << "a file where a folder was meant to be\n";
  const ProgramOutcome run =
      RunProgram(scratch, "--headless --idle --seed 3 --levels 2 " + kFixture + " " + InScratch(c.arguments, scratch));
  EXPECT_EQ(run.code, c.code) << run.err;
  if (c.code == 0) {
    // Two levels are requested, and finding the second one's result shows that the run got past
    // the end of the first.
    EXPECT_NE(run.out.find("result: success level=1 shown=2"), std::string::npos) << run.out;
  } else {
    const std::vector<std::string> lines = Lines(run.err);
    ASSERT_EQ(lines.size(), 1u) << run.err;
    EXPECT_NE(lines[0].find(c.err), std::string::npos) << lines[0];
    EXPECT_EQ(run.out, "");
  }
  const std::vector<std::string> files = FilesUnder(scratch.path());
  if (std::string(c.written).empty()) {
    // The message is evaluated only when the expectation fails, which means that the list has a
    // first element; front() is never called on an empty one.
    EXPECT_TRUE(files.empty()) << files.front();
  } else {
    EXPECT_NE(std::find(files.begin(), files.end(), std::string(c.written) + "/prefs.json"), files.end());
    EXPECT_NE(std::find(files.begin(), files.end(), std::string(c.written) + "/analytics.jsonl"), files.end());
  }
}

// The default folder is expected under the scratch folder's home, so the child must run with its
// home set there. /proc exists as a folder but takes no new files, even from root, which makes the
// case independent of the user's rights. With --no-save the same folder is accepted, because
// nothing is written to it.
INSTANTIATE_TEST_SUITE_P(
    Cases, DataFolderTest,
    ::testing::Values(DataFolderCase{"GivenFolder", "--data-dir '<scratch>/data'", 0, "", "data"},
                      DataFolderCase{"DefaultFolder", "", 0, "", "home/.local/share/lanebreaker"},
                      DataFolderCase{"FolderUnderAFile", "--data-dir '<scratch>/file/data'", 1, "is not a folder", ""},
                      DataFolderCase{"FolderThatTakesNoFiles", "--data-dir /proc", 1,
                                     "data folder '/proc' cannot be written", ""},
                      DataFolderCase{"NoSaveWithAGivenFolder", "--no-save --data-dir '<scratch>/data'", 0, "", ""},
                      DataFolderCase{"NoSaveWithTheDefaultFolder", "--no-save", 0, "", ""},
                      DataFolderCase{"NoSaveWithAFolderThatTakesNoFiles", "--no-save --data-dir /proc", 0, "", ""}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

}  // namespace

}  // namespace lb::game
