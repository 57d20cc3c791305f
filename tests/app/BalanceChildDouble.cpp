// Stands in for the program in the balance runner's tests: it checks the arguments of a race and
// plays the part its --level names.
//   0: a race won by the player, with passes     1: crashes after its result line
//   2: hangs                                      3: prints no result line
//   4: exits 1 with a message                     5: a race won by Green
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  // What the runner must pass, one argument each: the content root holds a space on purpose.
  const bool shaped = args.size() == 12 && args[0] == "--headless" &&
                      (args[1] == "--autopilot" || args[1] == "--idle") && args[2] == "--level" &&
                      args[4] == "--seed" && args[6] == "--no-save" && args[7] == "--max-seconds" && args[8] == "7.5" &&
                      args[9] == "--assets" && args[10] == "content root/with space" && args[11] == "--extra";
  if (!shaped) {
    std::fprintf(stderr, "unexpected arguments (%zu)\n", args.size());
    return 9;
  }
  const int level = std::atoi(args[3].c_str());
  const std::string seed = args[5];
  switch (level) {
    case 0:
      std::printf("event OnLoad level=0 scene=Level0 time=0.00\n");
      std::printf("event OnPassDestroyed pass=\"Stage0/Blue color=Green Bridge\" color=Blue stage=0 time=1%s.50\n",
                  seed.c_str());
      std::printf("event OnPassDestroyed pass=Stage1/BlueBridge color=Blue stage=1 time=40.00\n");
      std::printf("result: success level=0 shown=1 time=4%s.25 winner=player\n", seed.c_str());
      return 0;
    case 1:
      std::printf("result: success level=1 shown=1 time=30.00 winner=player\n");
      std::fflush(stdout);
      // The default action, past any handler a sanitizer installs: the process dies of the signal.
      std::signal(SIGSEGV, SIG_DFL);
      std::raise(SIGSEGV);
      return 0;
    case 2:
      std::fprintf(stderr, "thinking\n");
      std::fflush(stderr);
      for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
    case 3: std::printf("event OnLoad level=3 scene=Level3 time=0.00\n"); return 0;
    case 4: std::fprintf(stderr, "a log line\nlanebreaker: level 4 is broken\n"); return 1;
    default: std::printf("result: fail level=%d shown=1 time=20.00 winner=Green\n", level); return 0;
  }
}
