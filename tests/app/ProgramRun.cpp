#include "ProgramRun.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

ProgramOutcome RunProgram(const ScratchFolder& scratch, const std::string& arguments) {
  const auto out = scratch.path() / "stdout";
  const auto err = scratch.path() / "stderr";
  const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=none '" + std::string(LB_LANEBREAKER) +
                              "' " + arguments + " >'" + out.string() + "' 2>'" + err.string() + "'";
  const int status = std::system(command.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadText(out), ReadText(err)};
}

ProgramOutcome RunProgramWithData(const ScratchFolder& scratch, const std::string& arguments) {
  return RunProgram(scratch, arguments + " --data-dir '" + (scratch.path() / "data").string() + "'");
}
