/*
 * Converts time spans to and from their constant text form. Both directions work on an unsigned
 * count of ticks with the sign kept apart, so that the most negative span survives the round trip.
 * Writing splits that count into days, hours, minutes, seconds and a fraction; parsing reads the
 * parts from left to right through ReadNumber, which moves a shared position forward, and then
 * adds them up under a range check.
 */
#include "core/KelTimeSpanFormat.h"

#include <cstdint>
#include <cstdio>
#include <limits>

namespace lb::game {

namespace {
constexpr std::uint64_t kTicksPerSecond = 10'000'000;
constexpr std::uint64_t kTicksPerMinute = 60 * kTicksPerSecond;
constexpr std::uint64_t kTicksPerHour = 60 * kTicksPerMinute;
constexpr std::uint64_t kTicksPerDay = 24 * kTicksPerHour;

// Reads one or more digits into value; false when there are none or they overflow.
bool ReadNumber(std::string_view text, std::size_t& at, std::uint64_t& value, std::size_t& digits) {
  value = 0;
  digits = 0;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
    std::uint64_t digit = static_cast<std::uint64_t>(text[at] - '0');
    // Tested before multiplying, since unsigned arithmetic would wrap silently.
    if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return false;
    value = value * 10 + digit;
    ++at;
    ++digits;
  }
  return digits > 0;
}

std::string_view Trim(std::string_view text) {
  constexpr std::string_view kSpace = " \t\r\n\v\f";
  std::size_t first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}
}  // namespace

std::string KelTimeSpanToString(TimeSpan value) {
  std::int64_t ticks = value.count();
  // The magnitude in unsigned arithmetic: the most negative span has no positive twin.
  std::uint64_t magnitude = ticks < 0 ? 0 - static_cast<std::uint64_t>(ticks) : static_cast<std::uint64_t>(ticks);
  // For example, 937,845,000,000 ticks split into 1 day, 2 hours, 3 minutes, 4 seconds and
  // 5,000,000 ticks, written as 1.02:03:04.5000000.
  std::uint64_t days = magnitude / kTicksPerDay;
  std::uint64_t hours = magnitude / kTicksPerHour % 24;
  std::uint64_t minutes = magnitude / kTicksPerMinute % 60;
  std::uint64_t seconds = magnitude / kTicksPerSecond % 60;
  std::uint64_t fraction = magnitude % kTicksPerSecond;

  std::string text = ticks < 0 ? "-" : "";
  char buffer[48];
  if (days != 0) {
    std::snprintf(buffer, sizeof buffer, "%llu.", static_cast<unsigned long long>(days));
    text += buffer;
  }
  std::snprintf(buffer, sizeof buffer, "%02llu:%02llu:%02llu", static_cast<unsigned long long>(hours),
                static_cast<unsigned long long>(minutes), static_cast<unsigned long long>(seconds));
  text += buffer;
  if (fraction != 0) {
    std::snprintf(buffer, sizeof buffer, ".%07llu", static_cast<unsigned long long>(fraction));
    text += buffer;
  }
  return text;
}

std::optional<TimeSpan> KelTimeSpanParse(std::string_view text) {
  text = Trim(text);
  std::size_t at = 0;
  bool negative = at < text.size() && text[at] == '-';
  if (negative) ++at;

  // What the first number means depends on the character after it: 5 is five days, 5.06:00 is five
  // days and six hours, and 5:30 is five hours and thirty minutes.
  std::uint64_t first = 0;
  std::size_t digits = 0;
  if (!ReadNumber(text, at, first, digits)) return std::nullopt;
  std::uint64_t days = 0, hours = 0, minutes = 0, seconds = 0, fraction = 0;
  if (at == text.size()) {
    days = first;  // a bare number is days
  } else {
    if (text[at] == '.') {
      days = first;
      ++at;
      if (!ReadNumber(text, at, hours, digits)) return std::nullopt;
    } else {
      hours = first;
    }
    if (at >= text.size() || text[at] != ':') return std::nullopt;
    ++at;
    if (!ReadNumber(text, at, minutes, digits)) return std::nullopt;
    if (at < text.size() && text[at] == ':') {
      ++at;
      if (!ReadNumber(text, at, seconds, digits)) return std::nullopt;
      if (at < text.size() && text[at] == '.') {
        ++at;
        if (!ReadNumber(text, at, fraction, digits) || digits > 7) return std::nullopt;
        // Scales the fraction to ticks by its digit count, leading zeros included: .5 becomes
        // 5,000,000 and .05 becomes 500,000.
        for (; digits < 7; ++digits) fraction *= 10;
      }
    }
    // Also refuses leftover text. The limits mean 24:00 is not read as one day.
    if (at != text.size() || hours > 23 || minutes > 59 || seconds > 59) return std::nullopt;
  }

  // Within the 64-bit tick range: up to 2^63 - 1 ticks, or 2^63 when negative.
  const std::uint64_t limit = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + (negative ? 1 : 0);
  // Dividing the limit keeps the multiplication below from overflowing. The remaining parts come
  // to less than a day, so their sum cannot overflow either, and they are compared with the room
  // left.
  if (days > limit / kTicksPerDay) return std::nullopt;
  std::uint64_t magnitude = days * kTicksPerDay;
  std::uint64_t rest = hours * kTicksPerHour + minutes * kTicksPerMinute + seconds * kTicksPerSecond + fraction;
  if (rest > limit - magnitude) return std::nullopt;
  magnitude += rest;
  // Negating while still unsigned lets a magnitude of 2^63 become the lowest 64-bit value.
  std::int64_t ticks = negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
  return TimeSpan(ticks);
}

}  // namespace lb::game
