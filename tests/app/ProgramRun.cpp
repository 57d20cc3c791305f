/*
 * Runs the built program through the shell with its output sent to files in the scratch folder,
 * then returns those files' text with the exit code. As the call waits for the program to end, the
 * files are complete when they are read.
 */
#include "ProgramRun.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace lb::testing {

std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  // A file that cannot be opened adds nothing here, so the result is an empty string.
  text << in.rdbuf();
  return text.str();
}

std::filesystem::path ScratchHome(const ScratchFolder& scratch) { return scratch.path() / "home"; }

ProgramOutcome RunProgram(const ScratchFolder& scratch, const std::string& arguments) {
  const auto out = scratch.path() / "stdout";
  const auto err = scratch.path() / "stderr";
  // A home of its own, so that the default data folder is in the scratch folder too.
  const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_DATA_HOME SDL_VIDEODRIVER=none HOME='" +
                              ScratchHome(scratch).string() + "' '" + std::string(LB_LANEBREAKER) + "' " + arguments +
                              " >'" + out.string() + "' 2>'" + err.string() + "'";
  const int status = std::system(command.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadText(out), ReadText(err)};
}

ProgramOutcome RunProgramWithData(const ScratchFolder& scratch, const std::string& arguments) {
  // Appended after the caller's arguments and quoted, so a space in the path does not split it
  // into two shell words.
  return RunProgram(scratch, arguments + " --data-dir '" + (scratch.path() / "data").string() + "'");
}

}  // namespace lb::testing
