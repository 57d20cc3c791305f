#pragma once

#include <exception>
#include <stdexcept>
#include <string>
#include <utility>

namespace lb::game {

// Why an advertisement could not be loaded; carried in a showing's result, not thrown by the managers.
class KelAdLoadException : public std::runtime_error {
 public:
  KelAdLoadException() : std::runtime_error("The advertisement could not be loaded.") {}
  explicit KelAdLoadException(const std::string& message) : std::runtime_error(message) {}
  KelAdLoadException(const std::string& message, std::exception_ptr innerException)
      : std::runtime_error(message), innerException_(std::move(innerException)) {}

  // The failure that caused this one; none when there was none.
  const std::exception_ptr& InnerException() const { return innerException_; }

 private:
  std::exception_ptr innerException_;
};

}  // namespace lb::game
