#pragma once

#include <cmath>
#include <cstdint>
#include <string_view>

#include "platform/data/Json.h"

namespace lb::game {

// The start of a kit's journal line: {"kit": kit, "call": call}.
inline lb::Json KitCall(std::string_view kit, std::string_view call) {
  lb::Json line = lb::Json::object();
  line["kit"] = kit;
  line["call"] = call;
  return line;
}

// Whole numbers read as integers ("score":0, not 0.0); JSON has no NaN or infinity, so those are null.
inline lb::Json KitNumber(float value) {
  if (!std::isfinite(value)) return nullptr;
  if (value == std::trunc(value) && std::fabs(value) < 9.0e15f) return static_cast<std::int64_t>(value);
  return value;
}

}  // namespace lb::game
