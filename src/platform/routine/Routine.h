#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

#include "platform/routine/FrameStamp.h"

namespace lb {

class RoutineService;

namespace detail {

enum class RoutineWait : std::uint8_t { Running, NextFrame, EndOfFrame, ScaledSeconds, RealSeconds, Condition };

// What a chain of nested routines waits for, kept by its outermost routine, and which routine of
// the chain resumes when the wait is over.
struct RoutineSchedule {
  RoutineService* service = nullptr;  // set when the routine is started
  RoutineWait wait = RoutineWait::Running;
  FrameStamp since;
  std::uint64_t serial = 0;  // registration order, so end-of-frame waits taken during that pass wait a frame
  double until = 0;          // seconds on the wait's clock
  bool (*condition)(void* state) = nullptr;
  void* conditionState = nullptr;
  std::coroutine_handle<> resume;
};

// Registers a wait of the chain and the routine to resume after it.
void ScheduleWait(RoutineSchedule& schedule, std::coroutine_handle<> waiting, RoutineWait wait, double seconds = 0,
                  bool (*condition)(void*) = nullptr, void* conditionState = nullptr);

}  // namespace detail

// A routine that runs over several frames: a coroutine returning Routine. It does nothing until
// started on a component (StartRoutine) or awaited inside another routine. Owns its coroutine
// frame until then.
class [[nodiscard]] Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct promise_type {
    struct FinalAwaiter {
      bool await_ready() const noexcept { return false; }
      // A nested routine hands control straight back to the routine awaiting it.
      std::coroutine_handle<> await_suspend(Handle finished) const noexcept {
        if (auto next = finished.promise().continuation) return next;
        return std::noop_coroutine();
      }
      void await_resume() const noexcept {}
    };

    Routine get_return_object() noexcept { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() const noexcept { return {}; }
    FinalAwaiter final_suspend() const noexcept { return {}; }
    void return_void() const noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }

    detail::RoutineSchedule* schedule = nullptr;  // the chain's: own when outermost, else the awaiter's
    detail::RoutineSchedule ownSchedule;
    std::coroutine_handle<> continuation;  // the routine awaiting this one, if nested
    std::exception_ptr error;
  };

  // Awaiting a routine runs it at once inside the awaiting one; that one resumes as soon as it
  // finishes (within the same frame if it finishes without waiting).
  struct NestedAwaiter {
    Handle inner;
    bool await_ready() const noexcept { return !inner || inner.done(); }
    std::coroutine_handle<> await_suspend(Handle outer) const noexcept {
      inner.promise().schedule = outer.promise().schedule;
      inner.promise().continuation = outer;
      return inner;
    }
    void await_resume() const {
      if (inner && inner.promise().error) std::rethrow_exception(inner.promise().error);
    }
  };

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  // False once started or moved from.
  bool valid() const { return static_cast<bool>(handle_); }

  NestedAwaiter operator co_await() && noexcept { return NestedAwaiter{handle_}; }

 private:
  friend class RoutineService;
  explicit Routine(Handle handle) : handle_(handle) {}
  Handle Release() { return std::exchange(handle_, {}); }
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }

  Handle handle_;
};

namespace detail {

// The awaitables below share this shape; only what they register differs.
template <RoutineWait Kind>
struct SimpleWait {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle waiting) const {
    ScheduleWait(*waiting.promise().schedule, waiting, Kind, seconds);
  }
  void await_resume() const noexcept {}
  double seconds = 0;
};

}  // namespace detail

// Resumes after the every-frame handlers of the next frame (`co_await lb::NextFrame();`).
struct NextFrame : detail::SimpleWait<detail::RoutineWait::NextFrame> {};

// Resumes at the end of the current frame, after the after-every-frame handlers; awaited during
// that end-of-frame pass itself, at the end of the next frame.
struct EndOfFrame : detail::SimpleWait<detail::RoutineWait::EndOfFrame> {};

// Resumes on the first frame, after the every-frame handlers, at which the given seconds of
// scaled game time have passed; at least one frame later. Negative seconds count as 0.
struct WaitForSeconds : detail::SimpleWait<detail::RoutineWait::ScaledSeconds> {
  explicit WaitForSeconds(double wait) { seconds = wait; }
};

// As WaitForSeconds, in real time: unaffected by the time scale.
struct WaitForSecondsRealtime : detail::SimpleWait<detail::RoutineWait::RealSeconds> {
  explicit WaitForSecondsRealtime(double wait) { seconds = wait; }
};

// Resumes once predicate() is true: tested at once, then once per frame after the every-frame
// handlers. The predicate lives in the routine's frame, so waiting allocates nothing.
template <class Predicate>
class WaitUntil {
 public:
  explicit WaitUntil(Predicate predicate) : predicate_(std::move(predicate)) {}
  bool await_ready() { return static_cast<bool>(predicate_()); }
  void await_suspend(Routine::Handle waiting) {
    detail::ScheduleWait(*waiting.promise().schedule, waiting, detail::RoutineWait::Condition, 0, &Test, this);
  }
  void await_resume() const noexcept {}

 private:
  static bool Test(void* self) { return static_cast<bool>(static_cast<WaitUntil*>(self)->predicate_()); }
  Predicate predicate_;
};

}  // namespace lb
