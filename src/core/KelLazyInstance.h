#pragma once

#include <mutex>
#include <string_view>

#include "platform/log/Log.h"
#include "platform/scene/Ref.h"

namespace lb::game {

// A singleton's instance, computed once on first access, also under concurrent first access.
// Held by a checked handle: it reads as none once the object is gone. Reset only by tests.
template <class T>
class KelLazyInstance {
 public:
  // The value, computing it first if needed; `typeName` names the class in the error logged when
  // the computation asks for its own result.
  template <class Compute>
  T* Value(Compute&& compute, std::string_view typeName) {
    std::lock_guard lock(mutex_);
    if (!isValueCreated_) {
      if (isCreating_) {
        lb::Log::Error(lb::LogSource{typeName}, "the instance was requested while it was being created");
        return nullptr;
      }
      isCreating_ = true;
      value_ = compute();
      isCreating_ = false;
      isValueCreated_ = true;
    }
    return value_.get();
  }

  bool IsValueCreated() const {
    std::lock_guard lock(mutex_);
    return isValueCreated_;
  }
  // The computed value without computing it; none when not computed yet.
  T* Peek() const {
    std::lock_guard lock(mutex_);
    return isValueCreated_ ? value_.get() : nullptr;
  }

  void Reset() {
    std::lock_guard lock(mutex_);
    isValueCreated_ = false;
    isCreating_ = false;
    value_.reset();
  }

 private:
  mutable std::recursive_mutex mutex_;  // the computation may run handlers that read the value
  bool isValueCreated_ = false;
  bool isCreating_ = false;
  lb::Ref<T> value_;
};

}  // namespace lb::game
