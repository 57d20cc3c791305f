/*
 * Checks that a LogCapture collects formatted lines while it lives, and that a line given a source
 * starts with that source. Console output is a static setting, so both tests switch it off first
 * and on again at their end.
 */
#include <gtest/gtest.h>

#include "platform/log/Log.h"

namespace {

using lb::Log;
using lb::LogCapture;
using lb::LogLevel;

TEST(Log, CaptureSeesEachLevelWhileItLives) {
  Log::SetConsoleEnabled(false);
  {
    LogCapture capture;
    Log::Info("loaded {} scenes", 3);
    Log::Warning("[{0}] Instance is already destroyed. Returning null.", "StageManager");
    Log::Error("broken");
    EXPECT_TRUE(capture.Contains(LogLevel::Info, "loaded 3 scenes"));
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "[StageManager] Instance is already destroyed. Returning null."));
    EXPECT_EQ(capture.Count(LogLevel::Error, "broken"), 1u);
    // The text was logged, but as Info: a match needs the level as well.
    EXPECT_FALSE(capture.Contains(LogLevel::Error, "loaded"));
    capture.Clear();
    EXPECT_TRUE(capture.entries().empty());
  }
  LogCapture later;
  Log::Info("after");
  EXPECT_EQ(later.entries().size(), 1u);  // the first capture no longer collects
  Log::SetConsoleEnabled(true);
}

// Every engine and game line starts with who it is about, made in one place.
TEST(Log, LinesNameTheirSourceFirst) {
  struct Case {
    lb::LogSource source;
    const char* expected;
  };
  // A source with one name gives just that name and a colon; a second name is added in quotes
  // after "on".
  const Case cases[] = {{{"navigation"}, "navigation: the bake failed"},
                        {{"BotInput", "BotPink"}, "BotInput on \"BotPink\": the bake failed"},
                        {{"Pool", "Blue Pool"}, "Pool on \"Blue Pool\": the bake failed"}};
  Log::SetConsoleEnabled(false);
  for (const Case& c : cases) {
    EXPECT_EQ(Log::Line(c.source, "the bake failed"), c.expected);
    // A new capture for each case starts empty, so exactly one entry is expected every time.
    LogCapture capture;
    Log::Error(c.source, "the {} failed", "bake");
    ASSERT_EQ(capture.entries().size(), 1u);
    EXPECT_EQ(capture.entries()[0].message, c.expected);
  }
  Log::SetConsoleEnabled(true);
}

}  // namespace
