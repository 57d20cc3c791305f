#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lb::game {

enum class KelDateTimeKind : std::uint8_t { Unspecified, Utc, Local };

// A calendar date and time of day to 100 ns, with its kind. A local time carries the offset
// from universal time it was taken with, so its text reads back the same on any machine.
struct KelDateTime {
  static constexpr std::int64_t kTicksPerSecond = 10'000'000;
  static constexpr std::int64_t kTicksPerDay = 86'400 * kTicksPerSecond;

  // 100 ns ticks since 0001-01-01 00:00:00 of the value's own clock (year 1 to 9999).
  std::int64_t ticks = 0;
  KelDateTimeKind kind = KelDateTimeKind::Unspecified;
  // Minutes ahead of universal time; only for Local (-14:00 to +14:00), else 0.
  std::int32_t offsetMinutes = 0;

  // None when a part is out of range.
  static std::optional<KelDateTime> FromParts(int year, int month, int day, int hour = 0, int minute = 0,
                                              int second = 0, std::int32_t fractionTicks = 0,
                                              KelDateTimeKind kind = KelDateTimeKind::Unspecified,
                                              std::int32_t offsetMinutes = 0);

  // Round-trip text: 2024-03-05T14:07:09.1234567 followed by Z (Utc), +hh:mm or -hh:mm
  // (Local) or nothing (Unspecified).
  std::string ToRoundTripString() const;
  // Reads that text; fewer fraction digits (or none) are accepted too. None when it is not a
  // valid date and time.
  static std::optional<KelDateTime> Parse(std::string_view text);

  bool operator==(const KelDateTime&) const = default;
};

}  // namespace lb::game
