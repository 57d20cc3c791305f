#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/LumLevelEvents.h"

namespace lb::game {

// The constant text form of a time span: [-][d.]hh:mm:ss[.fffffff], days only when not zero,
// the seven fraction digits only when the fraction is not zero.
std::string KelTimeSpanToString(TimeSpan value);
// Reads [-][d.]hh:mm[:ss[.f…]] (one to seven fraction digits) or [-]d, as the general form
// allows; none for anything else or a span that does not fit.
std::optional<TimeSpan> KelTimeSpanParse(std::string_view text);

}  // namespace lb::game
