#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/lifecycle/World.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace lb {

// Names a started routine; stays safe to keep (and to stop) after the routine ended.
struct RoutineHandle {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

// Runs the routines of a world. Each routine belongs to the component that started it: it stops
// (its coroutine frame is destroyed) when that component's object is deactivated or the
// component is destroyed, but not when only the component is disabled. Deactivation stops them at
// once; destruction is noticed at the next pass or when the routine returns. Routines waiting a frame, for seconds or
// for a condition resume in FramePhase::AfterUpdate, those waiting for the end of the frame in FramePhase::EndOfFrame;
// in start order within a pass.
class RoutineService final : public WorldService {
 public:
  explicit RoutineService(World& world);
  ~RoutineService() override;
  RoutineService(const RoutineService&) = delete;
  RoutineService& operator=(const RoutineService&) = delete;

  // Runs the routine at once up to its first wait. Owner's object must be active; otherwise the
  // routine is dropped with an error and the handle is empty.
  RoutineHandle Start(Component& owner, Routine routine);
  // Stopping an ended routine does nothing. A routine may stop itself; it then ends at its next
  // wait.
  void Stop(RoutineHandle handle);
  void StopAll(const Component& owner);
  bool IsRunning(RoutineHandle handle) const;
  std::size_t runningCount() const;

  // For the awaitables.
  void Schedule(detail::RoutineSchedule& schedule, std::coroutine_handle<> waiting, detail::RoutineWait wait,
                double seconds, bool (*condition)(void*), void* conditionState);

 private:
  struct Entry {
    std::uint64_t id;
    Ref<Component> owner;
    Routine::Handle root;  // owned; none once ended
    bool alive = true;
    bool running = false;  // inside a resume or a condition test: stopping waits until it returns
  };

  void RunPass(FramePhase phase);
  bool IsDue(std::size_t index, FramePhase phase, std::uint64_t serialLimit);
  void Resume(std::size_t index);
  void StopAt(std::size_t index);
  // Destroys the frame of an entry that is no longer alive or has finished.
  void Release(std::size_t index);
  bool OwnerActive(const Entry& entry) const;
  // Ended entries leave only when no pass or resume is walking the list.
  void CompactIfIdle();
  std::size_t Find(RoutineHandle handle) const;

  World& world_;
  World::HookId afterUpdateHook_ = 0;
  World::HookId endOfFrameHook_ = 0;
  World::HookId deactivationListener_ = 0;
  std::vector<Entry> entries_;  // start order
  std::uint64_t nextSerial_ = 1;
  int depth_ = 0;
};

// Short forms on the current world's service.
RoutineHandle StartRoutine(Component& owner, Routine routine);
void StopRoutine(World& world, RoutineHandle handle);
void StopRoutines(const Component& owner);

}  // namespace lb
