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

// Who a message is about, written in front of it as "<who>: ": a component as its class on its
// object (`BotInput on "BotPink": ...`), an engine module or a service by its name alone
// (`navigation: ...`).
struct LogSource {
  std::string_view name;
  std::string_view object;  // empty for a module or a service

  template <class C>
  requires requires(const C& c) {
    c.typeName();
    c.gameObject().name();
  }
  static LogSource Of(const C& component) { return {component.typeName(), component.gameObject().name()}; }
};

template <class C>
concept LoggedComponent = requires(const C& c) {
  LogSource::Of(c);
};

// The game's log, over spdlog. Messages are plain text; callers format with fmt. Engine and game
// messages name their source (LogSource, or the component itself) so that every line starts the
// same way; only texts that callers match word for word are written whole.
class Log {
 public:
  static void Info(std::string_view message);
  static void Warning(std::string_view message);
  static void Error(std::string_view message);

  // "<who>: <message>", the one place the prefix is made.
  static std::string Line(LogSource source, std::string_view message);

  template <class... Args>
  static void Info(LogSource source, fmt::format_string<Args...> format, Args&&... args) {
    Info(std::string_view(Line(source, fmt::format(format, std::forward<Args>(args)...))));
  }
  template <class... Args>
  static void Warning(LogSource source, fmt::format_string<Args...> format, Args&&... args) {
    Warning(std::string_view(Line(source, fmt::format(format, std::forward<Args>(args)...))));
  }
  template <class... Args>
  static void Error(LogSource source, fmt::format_string<Args...> format, Args&&... args) {
    Error(std::string_view(Line(source, fmt::format(format, std::forward<Args>(args)...))));
  }
  template <LoggedComponent C, class... Args>
  static void Info(const C& component, fmt::format_string<Args...> format, Args&&... args) {
    Info(LogSource::Of(component), format, std::forward<Args>(args)...);
  }
  template <LoggedComponent C, class... Args>
  static void Warning(const C& component, fmt::format_string<Args...> format, Args&&... args) {
    Warning(LogSource::Of(component), format, std::forward<Args>(args)...);
  }
  template <LoggedComponent C, class... Args>
  static void Error(const C& component, fmt::format_string<Args...> format, Args&&... args) {
    Error(LogSource::Of(component), format, std::forward<Args>(args)...);
  }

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
