#include "platform/prefs/PrefsFormat.h"

#include <charconv>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/data/Json.h"

namespace lb {

namespace {
using nlohmann::json;
using Document = nlohmann::ordered_json;

constexpr std::string_view kNaN = "NaN";
constexpr std::string_view kInfinity = "Infinity";
constexpr std::string_view kNegativeInfinity = "-Infinity";

void AppendFloat(std::string& out, float value) {
  if (std::isnan(value)) {
    out += PrefsFormat::Quote(kNaN);
  } else if (std::isinf(value)) {
    out += PrefsFormat::Quote(value > 0 ? kInfinity : kNegativeInfinity);
  } else if (value == 0 && std::signbit(value)) {
    out += "-0.0";  // "-0" would read back as the integer 0 and lose the sign
  } else {
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
  }
}

std::optional<PrefsValue> ReadInt(const Document& value) {
  if (value.is_number_integer() && !value.is_number_unsigned()) {
    auto number = value.get<std::int64_t>();
    if (number >= std::numeric_limits<std::int32_t>::min() && number <= std::numeric_limits<std::int32_t>::max())
      return PrefsValue(static_cast<std::int32_t>(number));
  } else if (value.is_number_unsigned()) {
    auto number = value.get<std::uint64_t>();
    if (number <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
      return PrefsValue(static_cast<std::int32_t>(number));
  }
  return std::nullopt;
}

}  // namespace

float PrefsFormat::FloatFromDouble(double number) {
  if (std::isnan(number)) return std::numeric_limits<float>::quiet_NaN();
  if (std::fabs(number) > std::numeric_limits<float>::max()) {
    // Up to halfway to the next power of two a value still rounds to the largest float.
    const double roundingLimit = std::ldexp(1.0, 128) - std::ldexp(1.0, 103);
    float magnitude =
        std::fabs(number) < roundingLimit ? std::numeric_limits<float>::max() : std::numeric_limits<float>::infinity();
    return number > 0 ? magnitude : -magnitude;
  }
  float nearest = static_cast<float>(number);
  const float candidates[] = {nearest, std::nextafter(nearest, -std::numeric_limits<float>::infinity()),
                              std::nextafter(nearest, std::numeric_limits<float>::infinity())};
  for (float candidate : candidates) {
    char buffer[32];
    auto written = std::to_chars(buffer, buffer + sizeof buffer, candidate);
    double reread = 0;
    std::from_chars(buffer, written.ptr, reread);
    if (reread == number) return candidate;
  }
  return nearest;  // text the writer did not produce: the nearest float is the best answer
}

namespace {

std::optional<PrefsValue> ReadFloat(const Document& value) {
  if (value.is_string()) {
    const auto& text = value.get_ref<const std::string&>();
    if (text == kNaN) return PrefsValue(std::numeric_limits<float>::quiet_NaN());
    if (text == kInfinity) return PrefsValue(std::numeric_limits<float>::infinity());
    if (text == kNegativeInfinity) return PrefsValue(-std::numeric_limits<float>::infinity());
    return std::nullopt;
  }
  if (!value.is_number()) return std::nullopt;
  float number = PrefsFormat::FloatFromDouble(value.get<double>());
  if (!std::isfinite(number)) return std::nullopt;
  return PrefsValue(number);
}

// {"int": 3}, {"float": 0.5} or {"string": "..."}; none for anything else.
std::optional<PrefsValue> ReadEntry(const Document& entry) {
  if (!entry.is_object() || entry.size() != 1) return std::nullopt;
  auto only = entry.begin();
  const std::string& tag = only.key();
  const Document& value = only.value();
  if (tag == "int") return ReadInt(value);
  if (tag == "float") return ReadFloat(value);
  if (tag == "string" && value.is_string()) return PrefsValue(value.get<std::string>());
  return std::nullopt;
}
}  // namespace

std::string PrefsFormat::Write(const PrefsEntries& entries) {
  std::string out = "{\"version\": " + std::to_string(kVersion) + ", \"entries\": {";
  bool first = true;
  for (const auto& [key, value] : entries) {
    if (!first) out += ", ";
    first = false;
    out += Quote(key);
    if (const auto* number = std::get_if<std::int32_t>(&value)) {
      out += ": {\"int\": " + std::to_string(*number) + "}";
    } else if (const auto* real = std::get_if<float>(&value)) {
      out += ": {\"float\": ";
      AppendFloat(out, *real);
      out += "}";
    } else {
      out += ": {\"string\": " + Quote(std::get<std::string>(value)) + "}";
    }
  }
  out += "}}\n";
  return out;
}

namespace {
// Length of the well-formed UTF-8 sequence at text[at], 0 when there is none.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  std::size_t length = 0;
  std::uint32_t codePoint = 0;
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, codePoint = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, codePoint = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, codePoint = lead & 0x07;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[at + k]);
    if ((next & 0xC0) != 0x80) return 0;
    codePoint = (codePoint << 6) | (next & 0x3F);
  }
  static constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (codePoint < kSmallest[length] || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return 0;
  return length;
}

// The text with each byte that starts no well-formed sequence replaced by `replacement`.
std::string ReplaceInvalidUtf8(std::string_view text, std::string_view replacement) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    if (const std::size_t length = Utf8SequenceLength(text, at)) {
      out.append(text.substr(at, length));
      at += length;
    } else {
      out.append(replacement);
      ++at;
    }
  }
  return out;
}

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";  // U+FFFD
// A second, different repair tells which entries held bad bytes: only theirs differ.
constexpr std::string_view kOtherReplacement = "\xEF\xBF\xBE";  // U+FFFE

// Nesting as deep as the strict reader allows for stored files; the size the caller already capped.
Result<Document> ParseStored(const std::string& text) {
  return ParseJson(text, "JSON", JsonLimits{kStoredJsonLimits.maxDepth, text.size()});
}
}  // namespace

Result<PrefsDocument> PrefsFormat::Read(std::string_view text) {
  // A bad byte outside a string leaves the JSON invalid anyway; inside one it spoils only its entry.
  const bool repaired = !IsValidUtf8(text);
  Result<Document> parsed = ParseStored(repaired ? ReplaceInvalidUtf8(text, kReplacementCharacter) : std::string(text));
  if (!parsed) return parsed.problems();
  const Document& root = *parsed;
  if (!root.is_object()) {
    return Problems("not a JSON object");
  }
  auto version = root.find("version");
  if (version == root.end() || !version->is_number_integer() || version->get<std::int64_t>() != kVersion) {
    return Problems("missing or unknown \"version\" (expected " + std::to_string(kVersion) + ")");
  }
  auto entries = root.find("entries");
  if (entries == root.end() || !entries->is_object()) {
    return Problems("missing \"entries\" object");
  }
  // The same document repaired the other way: same shape and order, other text where bytes were bad.
  std::optional<Result<Document>> other;
  const Document* otherEntries = nullptr;
  if (repaired) {
    other = ParseStored(ReplaceInvalidUtf8(text, kOtherReplacement));
    if (*other && (*other)->is_object()) {
      auto found = (*other)->find("entries");
      if (found != (*other)->end() && found->is_object() && found->size() == entries->size()) otherEntries = &*found;
    }
  }
  auto otherEntry = otherEntries ? otherEntries->begin() : Document::const_iterator();

  PrefsDocument document;
  for (const auto& [key, entry] : entries->items()) {
    bool hadBadBytes = repaired;  // when the two repairs cannot be compared, every entry is suspect
    if (otherEntries) {
      hadBadBytes = otherEntry.key() != key || otherEntry.value() != entry;
      ++otherEntry;
    }
    if (auto value = ReadEntry(entry)) {
      if (hadBadBytes) document.repairedEntries.push_back(key);
      document.entries.emplace(key, std::move(*value));
    } else {
      // Described by kind: a value from the file is not printed whole.
      const std::string found = entry.is_object() && entry.size() == 1
                                    ? "{\"" + entry.begin().key() + "\": " + DescribeJson(entry.begin().value()) + "}"
                                    : DescribeJson(entry);
      document.badEntries.push_back("entry '" + key +
                                    "' is not {\"int\": n}, {\"float\": x} or {\"string\": s}: " + found);
    }
  }
  return document;
}

std::string PrefsFormat::Quote(std::string_view text) {
  return json(std::string(text)).dump(-1, ' ', false, json::error_handler_t::replace);
}

bool PrefsFormat::IsValidUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = Utf8SequenceLength(text, at);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

std::string PrefsFormat::ToValidUtf8(std::string_view text) {
  if (IsValidUtf8(text)) return std::string(text);
  // The writer's own replacement, as keys and values stored by earlier runs were repaired with it.
  return json::parse(Quote(text)).get<std::string>();
}

}  // namespace lb
