#pragma once

#include <string>
#include <string_view>

#include "core/KelEnumNames.h"

namespace lb::game {

// A preferences key: a string as it stands, or an enum member by its name (a value without a
// name by its number).
class KelPrefKey {
 public:
  // A key is written as a string or an enum member where one is asked for, so these convert.
  // NOLINTBEGIN(google-explicit-constructor)
  KelPrefKey(std::string_view name) : name_(name) {}
  KelPrefKey(const char* name) : name_(name) {}
  KelPrefKey(const std::string& name) : name_(name) {}
  template <KelNamedEnum E>
  KelPrefKey(E key) {
    if (auto name = KelEnumName(key)) {
      name_ = *name;
    } else {
      number_ = KelEnumToString(key);
    }
  }
  // NOLINTEND(google-explicit-constructor)

  std::string_view name() const { return number_.empty() ? name_ : std::string_view(number_); }

 private:
  std::string_view name_;  // a caller's string or a name from the enum's table; outlives the call
  std::string number_;
};

}  // namespace lb::game
