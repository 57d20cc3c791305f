#pragma once

#include <optional>
#include <string>

#include "core/KelRecordFields.h"

namespace lb::game {

// The user record, stored under "UserInfo".
struct LumUserInfoEntity {
  // Absent until a name is given; stored as null then.
  std::optional<std::string> UserName;

  LumUserInfoEntity() = default;
  explicit LumUserInfoEntity(std::string userName) : UserName(std::move(userName)) {}

  bool operator==(const LumUserInfoEntity&) const = default;

  static constexpr auto Fields() { return KelRecordFields(KelField("UserName", &LumUserInfoEntity::UserName)); }
};

}  // namespace lb::game
