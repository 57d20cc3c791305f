#pragma once

#include <string_view>
#include <tuple>

namespace lb::game {

// How a record stored as JSON lists its properties, in the order they are written:
//
//   struct Score {
//     std::int32_t Points = 0;
//     static constexpr auto Fields() { return KelRecordFields(KelField("Points", &Score::Points)); }
//   };
template <class Record, class Member>
struct KelFieldOf {
  std::string_view name;
  Member Record::*member;
};

template <class Record, class Member>
constexpr KelFieldOf<Record, Member> KelField(std::string_view name, Member Record::*member) {
  return {name, member};
}

template <class... Fields>
constexpr std::tuple<Fields...> KelRecordFields(Fields... fields) {
  return {fields...};
}

}  // namespace lb::game
