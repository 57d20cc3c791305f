#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "platform/prefs/PrefsStore.h"
#include "platform/prefs/TempDataFolder.h"

namespace lb {
namespace {

using testing::TempDataFolder;

constexpr int kKills = 200;
constexpr std::size_t kLargeValue = 16 * 1024;  // several pages, so a write takes a while

// Version v of the content: one large value that differs in size and bytes between versions.
void FillVersion(PrefsStore& store, int version) {
  store.SetString(
      "payload", std::string(kLargeValue + static_cast<std::size_t>(version) * 4099, static_cast<char>('a' + version)));
  store.SetInt("version", version);
}

std::string BytesOfVersion(const TempDataFolder& temp, int version) {
  PrefsStore store(temp.folder());
  store.Load();
  FillVersion(store, version);
  EXPECT_TRUE(store.Save());
  return temp.ReadPrefsFile();
}

// Saves alternating versions for ever; tells the parent through the pipe after each save.
[[noreturn]] void SaveLoop(const TempDataFolder& temp, int signalFd) {
  PrefsStore store(temp.folder());  // not loaded: every round sets the whole content
  for (int round = 0;; ++round) {
    FillVersion(store, round % 2);
    store.Save();
    char done = 1;
    if (::write(signalFd, &done, 1) != 1) ::_exit(1);
  }
}

TEST(PrefsAtomicityTest, AWriterKilledAtAnyMomentLeavesAWholeFile) {
  TempDataFolder temp;
  const std::string versions[] = {BytesOfVersion(temp, 0), BytesOfVersion(temp, 1)};
  ASSERT_NE(versions[0], versions[1]);

  std::mt19937 random(12345);
  std::uniform_int_distribution<int> delayMicroseconds(0, 3000);
  int tornFiles = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(fds[0]);
      SaveLoop(temp, fds[1]);
    }
    ::close(fds[1]);
    // Once the writer is in its loop, kill it somewhere inside a later save.
    char done = 0;
    ASSERT_EQ(::read(fds[0], &done, 1), 1);
    ::usleep(static_cast<useconds_t>(delayMicroseconds(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(fds[0]);

    const std::string onDisk = temp.ReadPrefsFile();
    if (onDisk != versions[0] && onDisk != versions[1]) ++tornFiles;
  }
  EXPECT_EQ(tornFiles, 0);

  // And the last state reads as one of the versions.
  PrefsStore store(temp.folder());
  store.Load();
  EXPECT_TRUE(store.HasKey("payload"));
  EXPECT_EQ(store.GetString("payload").size(), kLargeValue + static_cast<std::size_t>(store.GetInt("version")) * 4099);
}

}  // namespace
}  // namespace lb
