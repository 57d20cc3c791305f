/*
 * Runs per-frame tasks in subscription order from one world hook and builds one-shot timers on
 * them. Add gives a task a rising id and returns a handle that links to the list only weakly.
 * Disposing the handle marks the entry dead, and CompactIfIdle destroys the task once no pass is
 * running. A timer's task is created on subscription, calls its callbacks when due, and ends by
 * returning false from Tick.
 */
#include "platform/rx/FrameObservables.h"

#include <algorithm>

namespace lb {

// The tasks in subscription order. During a pass, removals only mark; entries leave after it,
// so tasks can add and dispose tasks from their callbacks.
class RxFrameService::Tasks {
 public:
  std::uint64_t Add(std::unique_ptr<Task> task) {
    const std::uint64_t id = nextId_++;
    entries_.push_back(Entry{id, std::move(task), true});
    return id;
  }

  void Remove(std::uint64_t id) {
    // Binary search works because ids only rise, entries are appended, and erasing keeps their
    // order.
    auto it = std::lower_bound(entries_.begin(), entries_.end(), id,
                               [](const Entry& e, std::uint64_t key) { return e.id < key; });
    if (it == entries_.end() || it->id != id || !it->live) return;
    it->live = false;
    // Lets a task inside its own Tick see that it was disposed, as TimerTask checks between its
    // two callbacks.
    it->task->cancelled_ = true;
    hasDead_ = true;
    CompactIfIdle();
  }

  void Tick(World& world) {
    const std::size_t count = entries_.size();  // tasks added by callbacks start next pass
    ++depth_;
    for (std::size_t i = 0; i < count; ++i) {
      if (!entries_[i].live) continue;
      Task* task = entries_[i].task.get();  // stays put while the vector grows
      if (!task->Tick(world) && entries_[i].live) {
        entries_[i].live = false;
        hasDead_ = true;
      }
    }
    --depth_;
    CompactIfIdle();
  }

  std::size_t liveCount() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.live; }));
  }

 private:
  struct Entry {
    std::uint64_t id;
    std::unique_ptr<Task> task;
    bool live;
  };

  void CompactIfIdle() {
    if (depth_ > 0) return;
    ++depth_;  // a task's captures may dispose other tasks as they go: only mark those
    // Destroying a task may mark entries this round has already passed; hasDead_ is then set again
    // and brings another round.
    while (hasDead_) {
      hasDead_ = false;
      for (Entry& entry : entries_) {
        if (!entry.live && entry.task) {
          std::unique_ptr<Task> finished = std::move(entry.task);
          finished.reset();
        }
      }
      std::erase_if(entries_, [](const Entry& e) { return !e.live && !e.task; });
    }
    --depth_;
  }

  std::vector<Entry> entries_;
  std::uint64_t nextId_ = 1;
  int depth_ = 0;
  bool hasDead_ = false;
};

RxFrameService::RxFrameService(World& world) : world_(world), tasks_(std::make_shared<Tasks>()) {
  hook_ = world_.AddHook(FramePhase::AfterUpdate, frame_order::kTimers, [this] {
    // Keeps the list alive to the end of the pass even if a callback drops the service.
    const std::shared_ptr<Tasks> keep = tasks_;
    keep->Tick(world_);
  });
}

RxFrameService::~RxFrameService() { world_.RemoveHook(hook_); }

Disposable RxFrameService::Add(std::unique_ptr<Task> task) {
  const std::uint64_t id = tasks_->Add(std::move(task));
  return Disposable([weak = std::weak_ptr<Tasks>(tasks_), id] {
    // Once the service and its list are gone, disposing the handle does nothing.
    if (auto tasks = weak.lock()) tasks->Remove(id);
  });
}

std::size_t RxFrameService::taskCount() const { return tasks_->liveCount(); }

namespace {

class TimerTask final : public RxFrameService::Task {
 public:
  // Frame times are sums of frame lengths; this absorbs their rounding.
  static constexpr double kTolerance = 1e-9;  // seconds

  TimerTask(double due, TimerTime time, Observable<Unit>::OnNext onNext, Observable<Unit>::OnCompleted onCompleted)
      : due_(due), time_(time), onNext_(std::move(onNext)), onCompleted_(std::move(onCompleted)) {}

  static double Now(World& world, TimerTime time) {
    return time == TimerTime::Scaled ? world.time().timeAsDouble() : world.time().unscaledTimeAsDouble();
  }

  bool Tick(World& world) override {
    // Ten frames of 0.1 sum to just under 1.0; the tolerance lets a timer due at 1.0 still fire on
    // the tenth.
    if (Now(world, time_) + kTolerance < due_) return true;
    if (onNext_) onNext_(Unit{});
    // onNext_ may have disposed the subscription, and completion is then withheld.
    if (onCompleted_ && !cancelled()) onCompleted_();
    return false;
  }

 private:
  double due_;
  TimerTime time_;
  Observable<Unit>::OnNext onNext_;
  Observable<Unit>::OnCompleted onCompleted_;
};

}  // namespace

Observable<Unit> Timer(World& world, double seconds, TimerTime time) {
  return Observable<Unit>(
      [&world, seconds, time](Observable<Unit>::OnNext onNext, Observable<Unit>::OnCompleted onCompleted) {
        // Subscribed at 4 seconds, a delay of 1.5 is due at 5.5, and a delay of -1 at 4, so it
        // fires in the next pass.
        const double due = TimerTask::Now(world, time) + std::max(seconds, 0.0);
        return world.Service<RxFrameService>().Add(
            std::make_unique<TimerTask>(due, time, std::move(onNext), std::move(onCompleted)));
      });
}

}  // namespace lb
