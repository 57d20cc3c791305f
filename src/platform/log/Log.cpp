/*
 * Sends messages through one process-wide spdlog logger whose sink list starts with a stderr
 * console. File sinks and captures join that list at run time, and the logger offers each message
 * to its sinks in turn. A capture adds its sink on construction and removes it on destruction; its
 * queries read the entries that sink stored.
 */
#include "platform/log/Log.h"

#include <algorithm>

#include <spdlog/details/null_mutex.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace lb {

// Everything logs from the main thread, so the capture needs no lock of its own.
struct LogCapture::Sink final : spdlog::sinks::base_sink<spdlog::details::null_mutex> {
  std::vector<LogEntry> entries;

 protected:
  // Critical folds into Error, trace and debug into Info. The payload is copied because the
  // message only views text that may be gone after the call.
  void sink_it_(const spdlog::details::log_msg& msg) override {
    const LogLevel level = msg.level >= spdlog::level::err    ? LogLevel::Error
                           : msg.level == spdlog::level::warn ? LogLevel::Warning
                                                              : LogLevel::Info;
    entries.push_back({level, std::string(msg.payload.data(), msg.payload.size())});
  }
  void flush_() override {}
};

namespace {

struct Logger {
  std::shared_ptr<spdlog::sinks::stderr_color_sink_mt> console =
      std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
  std::shared_ptr<spdlog::logger> logger = std::make_shared<spdlog::logger>("lanebreaker", console);
  Logger() {
    logger->set_pattern("[%l] %v");
    logger->set_level(spdlog::level::info);
  }
};

// Built on first use, so logging during another file's static initialisation works.
Logger& Instance() {
  static Logger instance;
  return instance;
}

}  // namespace

void Log::Info(std::string_view message) { Instance().logger->info(message); }
void Log::Warning(std::string_view message) { Instance().logger->warn(message); }
void Log::Error(std::string_view message) { Instance().logger->error(message); }

std::string Log::Line(LogSource source, std::string_view message) {
  if (source.object.empty()) return fmt::format("{}: {}", source.name, message);
  return fmt::format("{} on \"{}\": {}", source.name, source.object, message);
}

void Log::AddFileSink(const std::string& path) {
  auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(path);
  // Set on this sink alone; setting it on the logger would replace the console's pattern too.
  sink->set_pattern("%Y-%m-%dT%H:%M:%S.%e [%l] %v");
  Instance().logger->sinks().push_back(std::move(sink));
}

void Log::SetConsoleEnabled(bool enabled) {
  // Mutes just the console sink, so files and captures still receive messages.
  Instance().console->set_level(enabled ? spdlog::level::trace : spdlog::level::off);
}

LogCapture::LogCapture() : sink_(std::make_shared<Sink>()) { Instance().logger->sinks().push_back(sink_); }

LogCapture::~LogCapture() {
  // The logger shares ownership of the sink. Matching by pointer removes this capture's sink
  // alone, so captures may overlap.
  auto& sinks = Instance().logger->sinks();
  sinks.erase(std::remove(sinks.begin(), sinks.end(), sink_), sinks.end());
}

std::vector<LogEntry> LogCapture::entries() const { return sink_->entries; }

bool LogCapture::Contains(LogLevel level, std::string_view text) const { return Count(level, text) > 0; }

std::size_t LogCapture::Count(LogLevel level, std::string_view text) const {
  return static_cast<std::size_t>(std::count_if(sink_->entries.begin(), sink_->entries.end(), [&](const LogEntry& e) {
    // An empty text is found in every message, so it counts all entries of the level.
    return e.level == level && e.message.find(text) != std::string::npos;
  }));
}

void LogCapture::Clear() { sink_->entries.clear(); }

}  // namespace lb
