/*
 * Converts between calendar parts, a tick count and round-trip text. Both directions pass through
 * a day number: FromParts turns a date into days and adds the time of day, while ToRoundTripString
 * splits the ticks and turns the days back into a date. Parse checks the shape of the text and
 * hands the numbers to FromParts for the range checks. The day helpers count from 1970, so
 * kDayOfYearOne is subtracted on the way in and added on the way out.
 */
#include "core/KelDateTime.h"

#include <algorithm>
#include <cstdio>

namespace lb::game {

namespace {
constexpr int kMaximumOffsetMinutes = 14 * 60;

// Days from 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
constexpr std::int64_t DaysFromCivil(std::int64_t year, unsigned month, unsigned day) {
  // January and February count as the end of the previous year, which puts the leap day last:
  // March 1 has dayOfYear 0.
  year -= month <= 2;
  // Division truncates toward zero, so negative years are shifted to round down: year -1 gives era
  // -1 and yearOfEra 399.
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const auto yearOfEra = static_cast<unsigned>(year - era * 400);
  // March to July span 153 days, and the later months repeat that pattern; April 1 gives (153 + 2)
  // / 5 = 31.
  const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

struct Civil {
  std::int64_t year;
  unsigned month;
  unsigned day;
};

constexpr Civil CivilFromDays(std::int64_t days) {
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
  // Leap days are taken out before dividing, or the last day of a leap year would spill over: day
  // 1460 gives 1459 / 365 = year 3, dayOfYear 365.
  const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const unsigned shiftedMonth = (5 * dayOfYear + 2) / 153;
  const unsigned day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
  const unsigned month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
  return {static_cast<std::int64_t>(yearOfEra) + era * 400 + (month <= 2), month, day};
}

// Equals -719162, as year one lies before 1970.
constexpr std::int64_t kDayOfYearOne = DaysFromCivil(1, 1, 1);

bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must be 1 to 12, since it indexes the table.
int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

// Reads exactly `count` digits at `at`.
bool ReadDigits(std::string_view text, std::size_t& at, std::size_t count, int& value) {
  if (at + count > text.size()) return false;
  value = 0;
  for (std::size_t i = 0; i < count; ++i) {
    char c = text[at + i];
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  // The position moves only on success; after a failure `value` may hold a partial number.
  at += count;
  return true;
}

bool Expect(std::string_view text, std::size_t& at, char c) {
  if (at >= text.size() || text[at] != c) return false;
  ++at;
  return true;
}
}  // namespace

std::optional<KelDateTime> KelDateTime::FromParts(int year, int month, int day, int hour, int minute, int second,
                                                  std::int32_t fractionTicks, KelDateTimeKind kind,
                                                  std::int32_t offsetMinutes) {
  // The month is tested before DaysInMonth uses it.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return {};
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return {};
  if (fractionTicks < 0 || fractionTicks >= kTicksPerSecond) return {};
  // Other kinds drop whatever offset was passed, even one out of range, so it can't affect
  // equality.
  if (kind != KelDateTimeKind::Local) offsetMinutes = 0;
  if (offsetMinutes < -kMaximumOffsetMinutes || offsetMinutes > kMaximumOffsetMinutes) return {};
  std::int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) - kDayOfYearOne;
  std::int64_t seconds = hour * 3600 + minute * 60 + second;
  return KelDateTime{days * kTicksPerDay + seconds * kTicksPerSecond + fractionTicks, kind, offsetMinutes};
}

std::string KelDateTime::ToRoundTripString() const {
  // A value built by hand may lie outside years 1 to 9999; it is written as the nearest end.
  constexpr std::int64_t kMaximumTicks = (DaysFromCivil(10000, 1, 1) - kDayOfYearOne) * kTicksPerDay - 1;
  std::int64_t clamped = ticks < 0 ? 0 : ticks > kMaximumTicks ? kMaximumTicks : ticks;
  std::int64_t days = clamped / kTicksPerDay;
  std::int64_t inDay = clamped % kTicksPerDay;
  Civil date = CivilFromDays(days + kDayOfYearOne);
  auto second = inDay / kTicksPerSecond;
  char buffer[48];
  int length = std::snprintf(buffer, sizeof buffer, "%04lld-%02u-%02uT%02lld:%02lld:%02lld.%07lld",
                             static_cast<long long>(date.year), date.month, date.day,
                             static_cast<long long>(second / 3600), static_cast<long long>(second / 60 % 60),
                             static_cast<long long>(second % 60), static_cast<long long>(inDay % kTicksPerSecond));
  std::string text(buffer, static_cast<std::size_t>(length));
  if (kind == KelDateTimeKind::Utc) {
    text += 'Z';
  } else if (kind == KelDateTimeKind::Local) {
    int clampedOffset = std::clamp(offsetMinutes, -kMaximumOffsetMinutes, kMaximumOffsetMinutes);
    // The sign is written separately from the parts: -330 becomes 330, then -05:30.
    int magnitude = clampedOffset < 0 ? -clampedOffset : clampedOffset;
    std::snprintf(buffer, sizeof buffer, "%c%02d:%02d", clampedOffset < 0 ? '-' : '+', magnitude / 60, magnitude % 60);
    text += buffer;
  }
  return text;
}

std::optional<KelDateTime> KelDateTime::Parse(std::string_view text) {
  std::size_t at = 0;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  if (!ReadDigits(text, at, 4, year) || !Expect(text, at, '-') || !ReadDigits(text, at, 2, month) ||
      !Expect(text, at, '-') || !ReadDigits(text, at, 2, day) || !Expect(text, at, 'T') ||
      !ReadDigits(text, at, 2, hour) || !Expect(text, at, ':') || !ReadDigits(text, at, 2, minute) ||
      !Expect(text, at, ':') || !ReadDigits(text, at, 2, second))
    return {};
  std::int32_t fraction = 0;
  if (at < text.size() && text[at] == '.') {
    ++at;
    std::size_t digits = 0;
    // An eighth digit stays unread and fails the end-of-text check below.
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && digits < 7) {
      fraction = fraction * 10 + (text[at++] - '0');
      ++digits;
    }
    if (digits == 0) return {};
    // Pads to seven digits, so ".5" becomes 5,000,000 ticks.
    for (; digits < 7; ++digits) fraction *= 10;
  }
  KelDateTimeKind kind = KelDateTimeKind::Unspecified;
  int offset = 0;
  if (at < text.size() && text[at] == 'Z') {
    kind = KelDateTimeKind::Utc;
    ++at;
  } else if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    // The sign is kept apart from the hours, or -00:30 would lose it.
    bool negative = text[at++] == '-';
    int offsetHours = 0, offsetMinutes = 0;
    // Minutes are checked here because the sum would hide them: +01:75 would pass as 135.
    if (!ReadDigits(text, at, 2, offsetHours) || !Expect(text, at, ':') || !ReadDigits(text, at, 2, offsetMinutes) ||
        offsetMinutes > 59)
      return {};
    kind = KelDateTimeKind::Local;
    offset = (negative ? -1 : 1) * (offsetHours * 60 + offsetMinutes);
  }
  // Trailing characters make the whole text invalid.
  if (at != text.size()) return {};
  return FromParts(year, month, day, hour, minute, second, fraction, kind, offset);
}

}  // namespace lb::game
