#pragma once

#include <cassert>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace lb {

// Everything wrong with a piece of content, one line per problem; each line names the file,
// the object path and the field it is about. Also the error shape of every engine call that can
// fail (a file write, a window, a shader), which is why it sits this low.
class Problems {
 public:
  Problems() = default;
  explicit Problems(std::string line) { Add(std::move(line)); }

  void Add(std::string line) { lines_.push_back(std::move(line)); }
  void Append(const Problems& other) { lines_.insert(lines_.end(), other.lines_.begin(), other.lines_.end()); }

  bool empty() const { return lines_.empty(); }
  std::size_t size() const { return lines_.size(); }
  const std::vector<std::string>& lines() const { return lines_; }
  // One problem per line.
  std::string ToString() const;

 private:
  std::vector<std::string> lines_;
};

// A value, or the problems that prevented it. Loaders return this instead of throwing; calls that
// return nothing on success return Status (Result<void>), read the same way.
template <class T>
class Result {
 public:
  Result(T value) : state_(std::move(value)) {}              // NOLINT: returning a value reads naturally
  Result(Problems problems) : state_(std::move(problems)) {  // NOLINT: likewise for a failure
    assert(!std::get<Problems>(state_).empty());
  }

  bool ok() const { return std::holds_alternative<T>(state_); }
  explicit operator bool() const { return ok(); }

  T& value() { return std::get<T>(state_); }
  const T& value() const { return std::get<T>(state_); }
  T& operator*() { return value(); }
  const T& operator*() const { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  // Empty on success.
  const Problems& problems() const {
    static const Problems none;
    return ok() ? none : std::get<Problems>(state_);
  }
  std::string error() const { return problems().ToString(); }

 private:
  std::variant<T, Problems> state_;
};

template <>
class Result<void> {
 public:
  Result() = default;
  Result(Problems problems) : problems_(std::move(problems)) {  // NOLINT: returning a failure reads naturally
    assert(!problems_.empty());
  }

  bool ok() const { return problems_.empty(); }
  explicit operator bool() const { return ok(); }

  // Empty on success.
  const Problems& problems() const { return problems_; }
  std::string error() const { return problems_.ToString(); }

 private:
  Problems problems_;
};

using Status = Result<void>;

// Moves what was made into place, or passes on why it could not be made; a chain of parts reads
// `Status made = Take(MakeA(), a_); if (made) made = Take(MakeB(), b_);`.
template <class T>
Status Take(Result<T> made, T& into) {
  if (!made) return made.problems();
  into = std::move(*made);
  return {};
}

}  // namespace lb
