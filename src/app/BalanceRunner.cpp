/*
 * Plays planned races as child processes and turns what each one left into a record, then sums the
 * records up as a table. A single thread does it all: each round starts children up to the
 * parallel limit, polls their pipes, kills those over the time limit and reaps those that have
 * ended. A child stays in the running list from its start until both pipes are closed and its exit
 * status is collected. Its plan index then says which record it fills, so the order of finishing
 * does not matter.
 */
#include "app/BalanceRunner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <spdlog/fmt/fmt.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <thread>

extern char** environ;

namespace lb::game {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kErrorTailBytes = 8192;  // enough for the last lines of a child's log
constexpr int kPollMilliseconds = 100;
constexpr int kReapMilliseconds = 10;  // every pipe at its end: only the exit is awaited

// Has no destructor, so moving one inside the running list closes nothing. The pipe ends are
// closed only through CloseFd, and -1 marks a closed one.
struct Child {
  std::size_t index = 0;  // in the plan
  pid_t pid = -1;
  int out = -1;
  int err = -1;
  std::string outText;
  std::string errTail;
  Clock::time_point started;
  bool killed = false;
};

std::vector<std::string> ArgumentsOf(const BalanceSettings& settings, const RaceSpec& race) {
  std::vector<std::string> arguments{settings.program.string(),
                                     "--headless",
                                     race.player == RacePlayer::Autopilot ? "--autopilot" : "--idle",
                                     "--level",
                                     std::to_string(race.level),
                                     "--seed",
                                     std::to_string(race.seed),
                                     "--no-save",
                                     "--max-seconds",
                                     fmt::format("{}", settings.maxSeconds)};
  arguments.insert(arguments.end(), settings.extraArguments.begin(), settings.extraArguments.end());
  return arguments;
}

void CloseFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// Starts the child with stdin from /dev/null and stdout, stderr into pipes; the reason it could
// not be started otherwise. No shell: the arguments go as they are.
std::optional<std::string> Spawn(Child& child, std::vector<std::string> arguments) {
  int outPipe[2];
  int errPipe[2];
  // Close-on-exec, so that no other child holds these pipes open.
  if (::pipe2(outPipe, O_CLOEXEC) != 0) return fmt::format("no pipe: {}", std::strerror(errno));
  if (::pipe2(errPipe, O_CLOEXEC) != 0) {
    // Kept at once, since the close calls below may overwrite errno.
    const int error = errno;
    ::close(outPipe[0]);
    ::close(outPipe[1]);
    return fmt::format("no pipe: {}", std::strerror(error));
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // The duplicates made here do not inherit close-on-exec, so the child keeps its stdout and
  // stderr while the original pipe ends vanish at exec.
  posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 1);
  // These pointers lead into the strings of `arguments`, which must stay unchanged until the spawn
  // has returned.
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const int spawned = ::posix_spawn(&child.pid, argv[0], &actions, nullptr, argv.data(), environ);
  // The parent's copies of the write ends must go too: while one is open, reading never meets the
  // end of the pipe.
  posix_spawn_file_actions_destroy(&actions);
  ::close(outPipe[1]);
  ::close(errPipe[1]);
  child.out = outPipe[0];
  child.err = errPipe[0];
  // posix_spawn returns its error number rather than setting errno.
  if (spawned != 0) {
    CloseFd(child.out);
    CloseFd(child.err);
    return fmt::format("cannot start {}: {}", argv[0], std::strerror(spawned));
  }
  child.started = Clock::now();
  return std::nullopt;
}

// Reads what the pipe holds; closes it at its end.
void Drain(int& fd, std::string& text, std::size_t keepBytes) {
  char buffer[65536];
  const ssize_t got = ::read(fd, buffer, sizeof buffer);
  if (got < 0 && (errno == EINTR || errno == EAGAIN)) return;
  // Zero bytes is the end of the pipe; a read error other than the two above is treated the same
  // way.
  if (got <= 0) {
    CloseFd(fd);
    return;
  }
  text.append(buffer, static_cast<std::size_t>(got));
  // Only the newest bytes stay: with a limit of 8192, 8000 held and 1000 read make 9000, so the
  // first 808 go. A limit of npos keeps everything.
  if (text.size() > keepBytes) text.erase(0, text.size() - keepBytes);
}

std::string LastLine(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
  // "a\nb\n" has lost its last newline by now and gives "b"; text without a newline is returned
  // whole.
  const std::size_t start = text.rfind('\n');
  return std::string(start == std::string_view::npos ? text : text.substr(start + 1));
}

ChildEnd EndOf(int status, const Child& child, double wallLimit) {
  // Asked first, or a child stopped for its time would be reported as killed by a signal.
  if (child.killed) return {std::nullopt, fmt::format("killed after {:.0f} s of real time", wallLimit)};
  if (WIFEXITED(status)) return {WEXITSTATUS(status), ""};
  if (WIFSIGNALED(status)) {
    const int signal = WTERMSIG(status);
    return {std::nullopt, fmt::format("killed by signal {} ({})", signal, ::strsignal(signal))};
  }
  return {std::nullopt, "ended without an exit code"};
}

}  // namespace

std::vector<RaceRecord> RunRaces(const BalanceSettings& settings, const std::vector<RaceSpec>& plan) {
  const unsigned parallel =
      settings.parallel > 0 ? settings.parallel : std::max(1u, std::thread::hardware_concurrency());
  // With the default 300 simulated seconds this gives 360 real ones.
  const double wallLimit = settings.wallSecondsPerRace > 0 ? settings.wallSecondsPerRace : 60 + settings.maxSeconds;
  std::vector<RaceRecord> records(plan.size());
  std::vector<Child> running;
  std::vector<pollfd> polled;
  std::size_t next = 0;
  while (next < plan.size() || !running.empty()) {
    // A race that cannot start gets its record at once and takes no slot, so the loop goes
    // straight on to the next.
    while (running.size() < parallel && next < plan.size()) {
      Child child;
      child.index = next;
      if (auto problem = Spawn(child, ArgumentsOf(settings, plan[next])))
        records[next] = ReadRace(plan[next], "", ChildEnd{std::nullopt, *problem}, "");
      else
        running.push_back(std::move(child));
      ++next;
    }

    polled.clear();
    for (const Child& child : running)
      for (int fd : {child.out, child.err})
        if (fd >= 0) polled.push_back({fd, POLLIN, 0});
    // An interrupted or failed wait only means another round.
    ::poll(polled.data(), polled.size(), polled.empty() ? kReapMilliseconds : kPollMilliseconds);
    for (Child& child : running) {
      // A hang-up is reported even though only POLLIN was asked for, and must be drained to see
      // the end. Each drain reads one buffer at most; what is left makes the next poll return at
      // once.
      for (const pollfd& p : polled) {
        if (p.revents == 0) continue;
        if (p.fd == child.out) Drain(child.out, child.outText, std::string::npos);
        if (p.fd == child.err) Drain(child.err, child.errTail, kErrorTailBytes);
      }
      const double seconds = std::chrono::duration<double>(Clock::now() - child.started).count();
      if (!child.killed && seconds > wallLimit) {
        ::kill(child.pid, SIGKILL);
        child.killed = true;
      }
    }

    // Done once both pipes are at their end and the child has exited.
    std::erase_if(running, [&](Child& child) {
      if (child.out >= 0 || child.err >= 0) return false;
      int status = 0;
      // WNOHANG gives 0 while the child still runs, so it stays listed for another round and the
      // other children are not held up.
      if (::waitpid(child.pid, &status, WNOHANG) != child.pid) return false;
      records[child.index] =
          ReadRace(plan[child.index], child.outText, EndOf(status, child, wallLimit), LastLine(child.errTail));
      return true;
    });
  }
  return records;
}

int RunBalance(const BalanceSettings& settings, const std::vector<std::int32_t>& levels, std::uint32_t seeds,
               std::ostream& out) {
  const std::vector<LevelBalance> summary = Summarise(RunRaces(settings, BalancePlan(levels, 1, seeds)));
  out << FormatBalanceTable(summary);
  out.flush();
  // With no rows at all this is true, and the result is 0.
  const bool allPlayed =
      std::all_of(summary.begin(), summary.end(), [](const LevelBalance& level) { return level.unplayed.empty(); });
  return allPlayed ? 0 : 1;
}

}  // namespace lb::game
