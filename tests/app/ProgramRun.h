#pragma once

#include <filesystem>
#include <string>

#include "HeadlessTest.h"

std::string ReadText(const std::filesystem::path& file);

// What a run of the program left: its exit code (-1 when it did not exit normally) and output.
struct ProgramOutcome {
  int code = -1;
  std::string out;
  std::string err;
};
// Runs the program with these arguments (shell words) and its output in the scratch folder; no
// display needed. The arguments must say where the data goes (--data-dir or --no-save).
ProgramOutcome RunProgram(const ScratchFolder& scratch, const std::string& arguments);
// The same, keeping preferences and analytics in <scratch>/data.
ProgramOutcome RunProgramWithData(const ScratchFolder& scratch, const std::string& arguments);
