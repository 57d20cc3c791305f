#pragma once

#include <filesystem>
#include <string>

#include "headless_fixture.h"

namespace lb::testing {

std::string ReadText(const std::filesystem::path& file);

// What a run of the program left: its exit code (-1 when it did not exit normally) and output.
struct ProgramOutcome {
  int code = -1;
  std::string out;
  std::string err;
};
// $HOME of the runs: the default data folder is <home>/.local/share/lanebreaker.
std::filesystem::path ScratchHome(const ScratchFolder& scratch);
// Runs the program with these arguments (shell words), its output and $HOME in the scratch
// folder; no display needed.
ProgramOutcome RunProgram(const ScratchFolder& scratch, const std::string& arguments);
// The same, keeping preferences and analytics in <scratch>/data.
ProgramOutcome RunProgramWithData(const ScratchFolder& scratch, const std::string& arguments);

}  // namespace lb::testing
