/*
 * Turns record properties into JSON text and back, with one Append and one Read overload for each
 * property type. Write in the header alternates AppendName and Append on a single growing string.
 * In the other direction ForEachProperty parses the text and hands each property to a visitor,
 * which picks the matching field and its Read overload. Those overloads return false on a wrong
 * type or range and then leave out as it was.
 */
#include "core/KelRecordJson.h"

#include <charconv>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/data/Json.h"
#include "platform/prefs/PrefsFormat.h"

namespace lb::game {

using json = nlohmann::ordered_json;

// The caller starts first as true for each object; clearing it here puts a comma before every
// later name and none after the opening brace.
void KelRecordJson::AppendName(std::string& out, std::string_view name, bool& first) {
  if (!first) out += ',';
  first = false;
  out += lb::PrefsFormat::Quote(name);
  out += ':';
}

void KelRecordJson::Append(std::string& out, std::int32_t value) { out += std::to_string(value); }

void KelRecordJson::Append(std::string& out, float value) {
  // JSON has no literal for these values, so they become strings, in the same three spellings the
  // float Read accepts.
  if (!std::isfinite(value)) {
    out += std::isnan(value) ? "\"NaN\"" : value > 0 ? "\"Infinity\"" : "\"-Infinity\"";
    return;
  }
  char buffer[32];
  // Without a precision, to_chars writes the shortest text that reads back as the same float: 0.1f
  // gives 0.1, and 5 gives 5, which becomes 5.0 below.
  auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
  std::string_view text(buffer, static_cast<std::size_t>(written.ptr - buffer));
  out += text;
  // Whole numbers keep a fraction so that they read as floats.
  if (text.find_first_of(".eE") == std::string_view::npos) out += ".0";
}

void KelRecordJson::Append(std::string& out, bool value) { out += value ? "true" : "false"; }

void KelRecordJson::Append(std::string& out, const std::string& value) { out += lb::PrefsFormat::Quote(value); }

void KelRecordJson::Append(std::string& out, const std::optional<std::string>& value) {
  if (value) {
    Append(out, *value);
  } else {
    out += "null";
  }
}

bool KelRecordJson::Read(const json& value, std::int32_t& out) {
  // The parser holds non-negative integers as unsigned, so they are checked against the upper
  // bound alone; 2147483648 is refused, not wrapped. Negative ones take the signed path below, and
  // 3.0 is refused as a float.
  if (value.is_number_unsigned()) {
    auto number = value.get<std::uint64_t>();
    if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) return false;
    out = static_cast<std::int32_t>(number);
    return true;
  }
  if (!value.is_number_integer()) return false;
  auto number = value.get<std::int64_t>();
  if (number < std::numeric_limits<std::int32_t>::min() || number > std::numeric_limits<std::int32_t>::max())
    return false;
  out = static_cast<std::int32_t>(number);
  return true;
}

bool KelRecordJson::Read(const json& value, float& out) {
  if (value.is_string()) {
    const auto& text = value.get_ref<const std::string&>();
    if (text == "NaN")
      out = std::numeric_limits<float>::quiet_NaN();
    else if (text == "Infinity")
      out = std::numeric_limits<float>::infinity();
    else if (text == "-Infinity")
      out = -std::numeric_limits<float>::infinity();
    else
      return false;
    return true;
  }
  if (!value.is_number()) return false;
  float number = lb::PrefsFormat::FloatFromDouble(value.get<double>());
  // A number too large for a float must not slip in as infinity; only the strings above may give
  // that.
  if (!std::isfinite(number)) return false;
  out = number;
  return true;
}

bool KelRecordJson::Read(const json& value, bool& out) {
  if (!value.is_boolean()) return false;
  out = value.get<bool>();
  return true;
}

bool KelRecordJson::Read(const json& value, std::string& out) {
  if (!value.is_string()) return false;
  out = value.get<std::string>();
  return true;
}

bool KelRecordJson::Read(const json& value, std::optional<std::string>& out) {
  // Null clears the optional, whereas the plain string overload refuses it.
  if (value.is_null()) {
    out.reset();
    return true;
  }
  if (!value.is_string()) return false;
  out = value.get<std::string>();
  return true;
}

lb::Result<bool> KelRecordJson::ForEachProperty(std::string_view text, const PropertyVisitor& visit, bool hasFields) {
  if (text.empty()) return false;
  // Document order, so that of two names differing only in case the later one wins.
  lb::Result<json> root = lb::ParseJson(text, "record", lb::kStoredJsonLimits);
  if (!root) return root.problems();
  if (root->is_null()) return false;
  if (!root->is_object()) return lb::Problems("not a JSON object but " + lb::DescribeJson(*root));
  bool anyKnown = false;
  for (const auto& [name, value] : root->items()) {
    const lb::Result<bool> known = visit(name, value);
    // The first bad property ends the walk, but those visited before it have already been stored
    // in the record.
    if (!known) return known.problems();
    anyKnown = anyKnown || *known;
  }
  // An empty object passes and leaves every property at its default; an object holding only
  // foreign names does not.
  if (hasFields && !anyKnown && !root->empty()) return lb::Problems("none of its properties is one of the record's");
  return true;
}

// Folds only the letters A to Z; other bytes must match exactly.
bool KelRecordJson::EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace lb::game
