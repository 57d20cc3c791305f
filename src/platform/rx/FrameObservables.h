#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/lifecycle/World.h"
#include "platform/rx/Observable.h"
#include "platform/scene/Object.h"
#include "platform/scene/Ref.h"

namespace lb {

// Which clock a timer counts on.
enum class TimerTime : std::uint8_t {
  Scaled,    // game time: slows and stops with the time scale
  Unscaled,  // real time of the frame loop
};

// Runs the frame-driven streams of a world (timers, value watches) once per frame in
// FramePhase::AfterUpdate at frame_order::kTimers, in subscription order. Work that is disposed
// stops at once; all of it is dropped, without completing, when the world goes.
class RxFrameService final : public WorldService {
  class Tasks;

 public:
  // One piece of per-frame work. Tick returns false when it is finished.
  class Task {
   public:
    virtual ~Task() = default;
    virtual bool Tick(World& world) = 0;

   protected:
    // Set when the task's handle is disposed, also from inside its own Tick.
    bool cancelled() const { return cancelled_; }

   private:
    friend class Tasks;
    bool cancelled_ = false;
  };

  explicit RxFrameService(World& world);
  ~RxFrameService() override;
  RxFrameService(const RxFrameService&) = delete;
  RxFrameService& operator=(const RxFrameService&) = delete;

  // The task is first ticked in the next pass after this call.
  Disposable Add(std::unique_ptr<Task> task);
  std::size_t taskCount() const;

 private:
  World& world_;
  World::HookId hook_ = 0;
  std::shared_ptr<Tasks> tasks_;  // shared only with weak links from the handles
};

// Sends one Unit and completes once `seconds` have passed on the chosen clock, counted from the
// moment of subscription; checked once per frame. Each subscription is its own timer, run by the
// given world, which must outlive the observable.
Observable<Unit> Timer(World& world, double seconds, TimerTime time = TimerTime::Scaled);

namespace detail {
template <class V>
class ValueWatch final : public RxFrameService::Task {
 public:
  ValueWatch(std::function<V()> getter, Ref<Object> source, bool guarded, typename Observable<V>::OnNext onNext,
             typename Observable<V>::OnCompleted onCompleted)
      : getter_(std::move(getter)),
        source_(source),
        guarded_(guarded),
        onNext_(std::move(onNext)),
        onCompleted_(std::move(onCompleted)) {}

  bool Tick(World&) override {
    if (guarded_ && !source_) {
      if (onCompleted_) onCompleted_();
      return false;
    }
    V value = getter_();
    if (last_ && *last_ == value) return true;
    last_ = value;
    if (onNext_) onNext_(*last_);
    return true;
  }

 private:
  std::function<V()> getter_;
  Ref<Object> source_;
  bool guarded_;
  typename Observable<V>::OnNext onNext_;
  typename Observable<V>::OnCompleted onCompleted_;
  std::optional<V> last_;
};

template <class V>
Observable<V> MakeValueWatch(std::function<V()> getter, Ref<Object> source, bool guarded) {
  return Observable<V>([getter = std::move(getter), source, guarded](typename Observable<V>::OnNext onNext,
                                                                     typename Observable<V>::OnCompleted onCompleted) {
    return World::Current().Service<RxFrameService>().Add(
        std::make_unique<ValueWatch<V>>(getter, source, guarded, std::move(onNext), std::move(onCompleted)));
  });
}
}  // namespace detail

// Reads getter once per frame and sends its value when it differs from the last one sent (the
// first read is always sent). V needs ==. The getter must stay callable until the
// subscription is disposed; prefer the form with a source object.
template <class Getter, class V = std::remove_cvref_t<std::invoke_result_t<Getter&>>>
Observable<V> EveryValueChanged(Getter getter) {
  return detail::MakeValueWatch<V>(std::function<V()>(std::move(getter)), Ref<Object>(), false);
}

// The same, completing instead of reading once the source object has been removed.
template <class Getter, class V = std::remove_cvref_t<std::invoke_result_t<Getter&>>>
Observable<V> EveryValueChanged(Object& source, Getter getter) {
  return detail::MakeValueWatch<V>(std::function<V()>(std::move(getter)), Ref<Object>(&source), true);
}

}  // namespace lb
