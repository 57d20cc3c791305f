#include <gtest/gtest.h>
#include <ostream>
#include <string>

#include "HeadlessTest.h"
#include "ProgramRun.h"

namespace {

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

const std::string kFixture = "--assets '" + AppFixture("headless").string() + "'";

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineTest,
    ::testing::Values(CommandCase{"TwoLevels", "--headless --idle --seed 3 --levels 2 " + kFixture, 0,
                                  "result: success level=0 shown=1", ""},
                      CommandCase{"ChosenLevel", "--headless --level 1 --max-seconds 0.5 " + kFixture, 0,
                                  "result: timeout level=1 shown=1 time=0.50 winner=none\n", ""},
                      CommandCase{"Autopilot", "--headless --autopilot --seed 3 " + kFixture, 0,
                                  "result: success level=0 shown=1", ""},
                      CommandCase{"NoLevels", "--headless --assets '" + AppFixture("no_levels").string() + "'", 1, "",
                                  "no level in the build list"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
