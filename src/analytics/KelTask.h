#pragma once

#include <coroutine>
#include <utility>

namespace lb::game {

// An awaitable result. The managers here know their outcome when they return, so a task is
// complete from the start: `co_await` resumes at once, without waiting a frame.
template <class T>
class [[nodiscard]] KelTask {
 public:
  static KelTask FromResult(T result) { return KelTask(std::move(result)); }

  bool IsCompleted() const { return true; }
  const T& Result() const { return result_; }

  bool await_ready() const noexcept { return true; }
  void await_suspend(std::coroutine_handle<>) const noexcept {}
  T await_resume() const { return result_; }

 private:
  explicit KelTask(T result) : result_(std::move(result)) {}

  T result_;
};

}  // namespace lb::game
