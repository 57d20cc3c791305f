/*
 * Drives coroutines through the frame from two world hooks, one after the update and one at the
 * end of the frame. Start lists a routine and resumes it at once. Each wait it awaits comes back
 * through ScheduleWait into the schedule of its outermost routine, and RunPass resumes it when
 * IsDue finds that wait over. Stopping a routine that is on the stack only clears alive; its frame
 * is destroyed once control returns. Entries are addressed by index, since game code may grow the
 * list, and are erased only at depth zero.
 */
#include "platform/routine/RoutineService.h"

#include <algorithm>
#include <exception>
#include <string>

#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"

namespace lb {

namespace {
constexpr LogSource kLogSource{"routine"};
}  // namespace

namespace {

// Sums of frame times land a hair either side of a round number of seconds.
constexpr double kTimeTolerance = 1e-6;
constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// Ids are unique for the whole run, so a handle kept across a world reset never names a
// routine of the new world.
std::uint64_t NextRoutineId() {
  // Starts at 1, since a handle with id 0 counts as empty.
  static std::uint64_t next = 1;
  return next++;
}

std::string Describe(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown exception";
  }
}

}  // namespace

void detail::ScheduleWait(RoutineSchedule& schedule, std::coroutine_handle<> waiting, RoutineWait wait, double seconds,
                          bool (*condition)(void*), void* conditionState) {
  schedule.service->Schedule(schedule, waiting, wait, seconds, condition, conditionState);
}

RoutineService::RoutineService(World& world) : world_(world) {
  entries_.reserve(64);
  afterUpdateHook_ =
      world_.AddHook(FramePhase::AfterUpdate, frame_order::kRoutines, [this] { RunPass(FramePhase::AfterUpdate); });
  endOfFrameHook_ =
      world_.AddHook(FramePhase::EndOfFrame, frame_order::kRoutines, [this] { RunPass(FramePhase::EndOfFrame); });
  // Deactivation ends an object's routines at once, so a pooled copy taken again in the same
  // frame starts clean.
  deactivationListener_ = world_.AddDeactivationListener([this](GameObject& object) {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      // An entry whose owner is gone cannot be matched to an object here; RunPass stops it
      // instead.
      const Component* owner = entries_[i].owner.get();
      if (entries_[i].alive && owner && &owner->gameObject() == &object) StopAt(i);
    }
  });
}

RoutineService::~RoutineService() {
  // The hooks capture this, so they go before the entries are torn down.
  world_.RemoveHook(afterUpdateHook_);
  world_.RemoveHook(endOfFrameHook_);
  world_.RemoveDeactivationListener(deactivationListener_);
  ++depth_;  // destructors of routine locals may still call in; nothing is compacted meanwhile
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    entries_[i].alive = false;
    Release(i);
  }
}

RoutineHandle RoutineService::Start(Component& owner, Routine routine) {
  if (!routine.valid()) {
    Log::Error(kLogSource, "nothing to start on {} of '{}' (already started or moved from)", owner.typeName(),
               owner.gameObject().name());
    return {};
  }
  if (owner.IsDestroyed() || !owner.gameObject().activeInHierarchy()) {
    Log::Error(kLogSource, "cannot start on {} of '{}', its object is inactive", owner.typeName(),
               owner.gameObject().name());
    return {};
  }
  // The entry takes over the coroutine frame here, which leaves the parameter's destructor nothing
  // to destroy.
  Routine::Handle root = routine.Release();
  // The schedule lives in the coroutine frame, not in the entry, so pointers to it stay good when
  // entries_ reallocates.
  detail::RoutineSchedule& schedule = root.promise().ownSchedule;
  schedule.service = this;
  schedule.resume = root;
  root.promise().schedule = &schedule;

  const RoutineHandle handle{NextRoutineId()};
  entries_.push_back(Entry{handle.id, &owner, root});
  Resume(entries_.size() - 1);
  // A routine that finished without waiting has already ended, so IsRunning is false for this
  // handle.
  return handle;
}

void RoutineService::Stop(RoutineHandle handle) {
  if (const std::size_t index = Find(handle); index != kNone) StopAt(index);
  CompactIfIdle();
}

void RoutineService::CompactIfIdle() {
  // Erasing shifts the indices that RunPass and Resume hold across game code, so it waits until
  // the outermost of them is finished.
  if (depth_ == 0) std::erase_if(entries_, [](const Entry& e) { return !e.alive && !e.running; });
}

void RoutineService::StopAll(const Component& owner) {
  // Destroying a routine's locals may call Stop, which would otherwise compact the list under this
  // loop.
  ++depth_;
  for (std::size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].owner.get() == &owner) StopAt(i);
  --depth_;
  CompactIfIdle();
}

bool RoutineService::IsRunning(RoutineHandle handle) const { return Find(handle) != kNone; }

std::size_t RoutineService::runningCount() const {
  return static_cast<std::size_t>(
      std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.alive; }));
}

std::size_t RoutineService::Find(RoutineHandle handle) const {
  if (!handle) return kNone;
  for (std::size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].id == handle.id && entries_[i].alive) return i;
  return kNone;
}

void RoutineService::Schedule(detail::RoutineSchedule& schedule, std::coroutine_handle<> waiting,
                              detail::RoutineWait wait, double seconds, bool (*condition)(void*),
                              void* conditionState) {
  const Time& time = world_.time();
  const double wanted = seconds > 0 ? seconds : 0;  // also turns NaN into no wait
  schedule.wait = wait;
  schedule.since = FrameStamp::Now(time);
  // RunPass takes nextSerial_ as its limit. With a limit of 7, a wait registered before the pass
  // has at most 6 and can be due, while one taken during the pass gets 7 or more and waits a
  // frame.
  schedule.serial = nextSerial_++;
  schedule.resume = waiting;
  schedule.condition = condition;
  schedule.conditionState = conditionState;
  switch (wait) {
    // At 10 seconds, a wait of 2.5 gives 12.5; a wait of -1 gives 10 and is due on the next later
    // frame.
    case detail::RoutineWait::ScaledSeconds: schedule.until = time.timeAsDouble() + wanted; break;
    case detail::RoutineWait::RealSeconds: schedule.until = time.unscaledTimeAsDouble() + wanted; break;
    default: schedule.until = 0; break;
  }
}

bool RoutineService::OwnerActive(const Entry& entry) const {
  const Component* owner = entry.owner.get();
  return owner && !owner->IsDestroyed() && owner->gameObject().activeInHierarchy();
}

void RoutineService::RunPass(FramePhase phase) {
  ++depth_;
  const std::uint64_t serialLimit = nextSerial_;
  // Routines started during the pass wait at least until the next one.
  const std::size_t count = entries_.size();
  // Nothing is erased while depth_ is above zero, so count stays within the list whatever the
  // routines stop.
  for (std::size_t i = 0; i < count; ++i) {
    if (!entries_[i].alive || entries_[i].running) continue;
    if (!OwnerActive(entries_[i])) {
      StopAt(i);
      continue;
    }
    if (IsDue(i, phase, serialLimit)) Resume(i);
  }
  --depth_;
  CompactIfIdle();
}

bool RoutineService::IsDue(std::size_t index, FramePhase phase, std::uint64_t serialLimit) {
  using detail::RoutineWait;
  // This reference survives the condition test below, because a stop during it leaves the frame in
  // place while running is set.
  const detail::RoutineSchedule& schedule = entries_[index].root.promise().ownSchedule;
  if (phase == FramePhase::EndOfFrame) return schedule.wait == RoutineWait::EndOfFrame && schedule.serial < serialLimit;
  const Time& time = world_.time();
  // The since stamp keeps a wait taken during frame 5 from ending in the pass of frame 5, even if
  // its time is already up; frame 6 is the first that can end it.
  if (schedule.wait == RoutineWait::EndOfFrame || !schedule.since.IsBefore(time)) return false;
  switch (schedule.wait) {
    case RoutineWait::NextFrame: return true;
    // With until at 1.0 and a clock that has summed to 0.9999999, the tolerance makes the wait due
    // now and not a frame later.
    case RoutineWait::ScaledSeconds: return time.timeAsDouble() + kTimeTolerance >= schedule.until;
    case RoutineWait::RealSeconds: return time.unscaledTimeAsDouble() + kTimeTolerance >= schedule.until;
    case RoutineWait::Condition: {
      // The predicate is game code: it may stop this very routine, whose frame holds it.
      entries_[index].running = true;
      const bool met = schedule.condition(schedule.conditionState);
      entries_[index].running = false;
      // StopAt left the frame alone because running was set, so it is destroyed here, after the
      // predicate has returned.
      if (!entries_[index].alive) {
        Release(index);
        return false;
      }
      return met;
    }
    default: return false;
  }
}

void RoutineService::Resume(std::size_t index) {
  ++depth_;
  Routine::Handle root = entries_[index].root;
  detail::RoutineSchedule& schedule = root.promise().ownSchedule;
  schedule.wait = detail::RoutineWait::Running;
  entries_[index].running = true;
  // Enters the routine of the chain that registered the wait. Nested routines that finish pass
  // control to their awaiters, so this returns only at the chain's next wait or when the outermost
  // routine ends.
  schedule.resume.resume();
  // The routine may have started others meanwhile: look the entry up again by index.
  Entry& entry = entries_[index];
  entry.running = false;
  if (root.done()) {
    // The error is read before Release, which destroys the promise that holds it.
    if (const std::exception_ptr error = root.promise().error) {
      const Component* owner = entry.owner.get();
      Log::Error(kLogSource, "the routine on {} of '{}' ended with an error: {}",
                 owner ? owner->typeName() : "a destroyed component", owner ? owner->gameObject().name() : "",
                 Describe(error));
    }
    entry.alive = false;
  } else if (!OwnerActive(entry)) {
    entry.alive = false;  // it deactivated or destroyed its own object
  }
  // Also covers a routine that stopped itself: StopAt only cleared alive then, and the suspended
  // frame can be destroyed now.
  if (!entry.alive) Release(index);
  --depth_;
  CompactIfIdle();
}

void RoutineService::StopAt(std::size_t index) {
  Entry& entry = entries_[index];
  if (!entry.alive) return;
  entry.alive = false;
  if (!entry.running) Release(index);
}

void RoutineService::Release(std::size_t index) {
  // Taken out first: the destructors of the routine's locals are game code and may call in.
  if (Routine::Handle root = std::exchange(entries_[index].root, {})) root.destroy();
}

RoutineHandle StartRoutine(Component& owner, Routine routine) {
  return WorldOf(owner).Service<RoutineService>().Start(owner, std::move(routine));
}

void StopRoutine(World& world, RoutineHandle handle) {
  // A world without the service has no routines to stop.
  if (auto* service = world.FindService<RoutineService>()) service->Stop(handle);
}

void StopRoutines(const Component& owner) {
  if (auto* service = WorldOf(owner).FindService<RoutineService>()) service->StopAll(owner);
}

}  // namespace lb
