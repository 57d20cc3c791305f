#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <spdlog/fmt/fmt.h>

namespace lb {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
  LogLevel level;
  std::string message;
};

// The game's log, over spdlog. Messages are plain text; callers format with fmt.
class Log {
 public:
  static void Info(std::string_view message);
  static void Warning(std::string_view message);
  static void Error(std::string_view message);

  template <class... Args>
  static void Info(fmt::format_string<Args...> format, Args&&... args) {
    Info(std::string_view(fmt::format(format, std::forward<Args>(args)...)));
  }
  template <class... Args>
  static void Warning(fmt::format_string<Args...> format, Args&&... args) {
    Warning(std::string_view(fmt::format(format, std::forward<Args>(args)...)));
  }
  template <class... Args>
  static void Error(fmt::format_string<Args...> format, Args&&... args) {
    Error(std::string_view(fmt::format(format, std::forward<Args>(args)...)));
  }

  // Also writes to a file (the host's log in the data folder).
  static void AddFileSink(const std::string& path);
  // Quiet console for tests and the headless host, whose stdout carries race events.
  static void SetConsoleEnabled(bool enabled);
};

// Collects every message logged while it lives, for tests to read.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogEntry> entries() const;
  bool Contains(LogLevel level, std::string_view text) const;
  std::size_t Count(LogLevel level, std::string_view text) const;
  void Clear();

  struct Sink;

 private:
  std::shared_ptr<Sink> sink_;
};

}  // namespace lb
