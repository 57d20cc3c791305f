#pragma once

#include <array>
#include <charconv>
#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace lb::game {

// C++ has no enum reflection, so an enum stored or used as a key by name lists its members:
//
//   template <> struct KelEnumNames<Fruit> {
//     static constexpr bool kFlags = false;  // true: values combine as bit flags
//     static constexpr std::array entries{KelEnumEntry<Fruit>{"Apple", Fruit::Apple}, ...};
//   };
template <class E>
struct KelEnumEntry {
  std::string_view name;
  E value;
};

template <class E>
struct KelEnumNames;

template <class E>
concept KelNamedEnum = std::is_enum_v<E> && requires {
  { KelEnumNames<E>::entries.size() } -> std::convertible_to<std::size_t>;
  { KelEnumNames<E>::kFlags } -> std::convertible_to<bool>;
};

namespace kel_enum_detail {
template <class E>
using Underlying = std::underlying_type_t<E>;
// Wide enough for any underlying type, with its sign.
template <class E>
using Wide = std::conditional_t<std::is_signed_v<Underlying<E>>, std::int64_t, std::uint64_t>;

template <class E>
Wide<E> Bits(E value) {
  return static_cast<Wide<E>>(static_cast<Underlying<E>>(value));
}

inline std::string_view Trim(std::string_view text) {
  constexpr std::string_view kSpace = " \t\r\n\v\f";
  std::size_t first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

template <class E>
std::optional<E> ParseNumber(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  Wide<E> parsed{};
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  // Numbers outside the underlying type are refused, not wrapped.
  if (parsed < static_cast<Wide<E>>(std::numeric_limits<Underlying<E>>::min()) ||
      parsed > static_cast<Wide<E>>(std::numeric_limits<Underlying<E>>::max()))
    return std::nullopt;
  return static_cast<E>(static_cast<Underlying<E>>(parsed));
}
}  // namespace kel_enum_detail

// The member's name; none when no member has this value.
template <KelNamedEnum E>
std::optional<std::string_view> KelEnumName(E value) {
  for (const auto& entry : KelEnumNames<E>::entries)
    if (entry.value == value) return entry.name;
  return std::nullopt;
}

// The text form: the member's name; for flag enums the names of the set flags joined by ", "
// (lowest first); the decimal number for a value that has no such form.
template <KelNamedEnum E>
std::string KelEnumToString(E value) {
  if (auto name = KelEnumName(value)) return std::string(*name);
  using namespace kel_enum_detail;
  auto bits = Bits(value);
  if constexpr (KelEnumNames<E>::kFlags) {
    if (bits != 0) {
      // Largest flags first, as each may cover smaller ones; written smallest first.
      auto remaining = bits;
      std::array<bool, KelEnumNames<E>::entries.size()> taken{};
      for (;;) {
        std::size_t best = taken.size();
        for (std::size_t i = 0; i < taken.size(); ++i) {
          auto flag = Bits(KelEnumNames<E>::entries[i].value);
          if (taken[i] || flag == 0 || (remaining & flag) != flag) continue;
          if (best == taken.size() || flag > Bits(KelEnumNames<E>::entries[best].value)) best = i;
        }
        if (best == taken.size()) break;
        taken[best] = true;
        remaining &= ~Bits(KelEnumNames<E>::entries[best].value);
      }
      if (remaining == 0) {
        std::array<std::size_t, KelEnumNames<E>::entries.size()> order{};
        std::size_t count = 0;
        for (std::size_t i = 0; i < taken.size(); ++i)
          if (taken[i]) order[count++] = i;
        // Smallest value first.
        for (std::size_t a = 0; a < count; ++a)
          for (std::size_t b = a + 1; b < count; ++b)
            if (Bits(KelEnumNames<E>::entries[order[b]].value) < Bits(KelEnumNames<E>::entries[order[a]].value))
              std::swap(order[a], order[b]);
        std::string text;
        for (std::size_t k = 0; k < count; ++k) {
          if (k > 0) text += ", ";
          text += KelEnumNames<E>::entries[order[k]].name;
        }
        return text;
      }
    }
  }
  return std::to_string(bits);
}

// Parses the text form: a number, or names (case-sensitive) separated by commas, which are
// combined; none when a part is neither.
template <KelNamedEnum E>
std::optional<E> KelEnumParse(std::string_view text) {
  using namespace kel_enum_detail;
  text = Trim(text);
  if (text.empty()) return std::nullopt;
  Wide<E> combined = 0;
  while (true) {
    std::size_t comma = text.find(',');
    std::string_view part = Trim(text.substr(0, comma));
    if (part.empty()) return std::nullopt;
    std::optional<E> value;
    char first = part.front();
    if ((first >= '0' && first <= '9') || first == '-' || first == '+') {
      value = ParseNumber<E>(part);
    } else {
      for (const auto& entry : KelEnumNames<E>::entries)
        if (entry.name == part) value = entry.value;
    }
    if (!value) return std::nullopt;
    combined |= Bits(*value);
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return static_cast<E>(static_cast<Underlying<E>>(combined));
}

}  // namespace lb::game
