#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

#include <nlohmann/json_fwd.hpp>

#include "core/KelRecordFields.h"
#include "platform/log/Problems.h"

namespace lb::game {

template <class T>
concept KelRecord = std::is_default_constructible_v<T> && requires {
  T::Fields();
};

// Records as compact JSON: properties in the order of the record's Fields(), no spaces, a
// missing string as null. Reading matches property names without regard to case (an exact
// match first), keeps the defaults of missing properties and ignores unknown ones, as long as
// the object holds at least one of the record's own (else it is some other value, not a record).
class KelRecordJson {
 public:
  // Property types a record may hold.
  static void Append(std::string& out, std::int32_t value);
  static void Append(std::string& out, float value);
  static void Append(std::string& out, bool value);
  static void Append(std::string& out, const std::string& value);
  static void Append(std::string& out, const std::optional<std::string>& value);
  static bool Read(const nlohmann::ordered_json& value, std::int32_t& out);
  static bool Read(const nlohmann::ordered_json& value, float& out);
  static bool Read(const nlohmann::ordered_json& value, bool& out);
  static bool Read(const nlohmann::ordered_json& value, std::string& out);
  static bool Read(const nlohmann::ordered_json& value, std::optional<std::string>& out);

  template <KelRecord T>
  static std::string Write(const T& record) {
    std::string out = "{";
    std::apply(
        [&](const auto&... field) {
          bool first = true;
          ((AppendName(out, field.name, first), Append(out, record.*(field.member))), ...);
        },
        T::Fields());
    out += '}';
    return out;
  }

  enum class Outcome { Record, Absent, Invalid };
  template <KelRecord T>
  struct Result {
    Outcome outcome = Outcome::Absent;
    T record{};         // with Outcome::Record
    std::string error;  // with Outcome::Invalid: what is wrong
  };

  // Empty text and JSON null are an absent record; anything but an object with properties of
  // the right types is invalid: nesting past kStoredJsonLimits, a repeated name, and a non-empty
  // object without any of the record's properties too.
  template <KelRecord T>
  static Result<T> Read(std::string_view text) {
    Result<T> result;
    const lb::Result<bool> found = ForEachProperty(
        text,
        [&](std::string_view name, const nlohmann::ordered_json& value) {
          return ReadProperty(result.record, name, value);
        },
        std::tuple_size_v<decltype(T::Fields())> > 0);
    if (!found) {
      result.outcome = Outcome::Invalid;
      result.error = found.error();
    } else {
      result.outcome = *found ? Outcome::Record : Outcome::Absent;
    }
    return result;
  }

 private:
  // Whether the name is one of the record's; what is wrong when its value has the wrong type.
  using PropertyVisitor = std::function<lb::Result<bool>(std::string_view name, const nlohmann::ordered_json& value)>;
  // Whether there is a record (false: absent), or what makes it invalid. hasFields: a record with
  // no properties at all accepts any object.
  static lb::Result<bool> ForEachProperty(std::string_view text, const PropertyVisitor& visit, bool hasFields);
  static void AppendName(std::string& out, std::string_view name, bool& first);
  static bool EqualsIgnoringCase(std::string_view a, std::string_view b);

  // Sets the record's property called name; unknown names are ignored.
  template <class T>
  static lb::Result<bool> ReadProperty(T& record, std::string_view name, const nlohmann::ordered_json& value) {
    return std::apply(
        [&](const auto&... field) -> lb::Result<bool> {
          bool exact = ((field.name == name) || ...);
          bool matched = false;
          lb::Problems wrong;
          auto tryField = [&](const auto& candidate) {
            if (matched) return;
            if (exact ? candidate.name != name : !EqualsIgnoringCase(candidate.name, name)) return;
            matched = true;
            if (!Read(value, record.*(candidate.member)))
              wrong.Add("property '" + std::string(candidate.name) + "' has the wrong type");
          };
          (tryField(field), ...);
          if (!wrong.empty()) return wrong;
          return matched;
        },
        T::Fields());
  }
};

}  // namespace lb::game
