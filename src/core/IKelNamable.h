#pragma once

#include <string>

namespace lb::game {

// Something with an optional display name (empty means none).
class IKelNamable {
 public:
  virtual ~IKelNamable() = default;

  virtual const std::string& Name() const = 0;
  virtual void SetName(std::string name) = 0;
};

}  // namespace lb::game
