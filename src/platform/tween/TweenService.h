#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <variant>
#include <vector>

#include "platform/lifecycle/World.h"
#include "platform/routine/FrameStamp.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"

namespace lb {

// Runs the tweens and delayed calls of a world in FramePhase::AfterUpdate. A tween counts its
// time from the frame after the one in which it was made, and starts from the value its target
// has then. Transform tweens move the transform itself (physics follows the transform). A
// tween whose target is destroyed stops silently. Callbacks may start and kill tweens.
// With the capacity preset, making and running tweens allocates nothing, as long as callbacks
// and accessors capture no more than two pointers' worth.
class TweenService final : public WorldService {
 public:
  static constexpr std::size_t kDefaultCapacity = 200;

  explicit TweenService(World& world);
  ~TweenService() override;
  TweenService(const TweenService&) = delete;
  TweenService& operator=(const TweenService&) = delete;

  // Room for this many tweens and delayed calls at once; never shrinks. Beyond it the storage
  // grows, with a warning.
  void SetCapacity(std::size_t tweens);
  std::size_t capacity() const { return slots_.size(); }
  std::size_t activeCount() const { return live_; }

  // Calls callback once after the given seconds; real time unless asked otherwise.
  Tween DelayedCall(double seconds, std::function<void()> callback, TweenTime time = TweenTime::Unscaled);

  // Transform tweens; scaled time and the default ease unless set otherwise.
  Tween Move(Transform& target, Vec3 worldPosition, double seconds);
  Tween LocalMove(Transform& target, Vec3 localPosition, double seconds);
  // Along the shortest arc.
  Tween Rotate(Transform& target, Quat worldRotation, double seconds);
  Tween Rotate(Transform& target, Vec3 worldEulerDegrees, double seconds) {
    return Rotate(target, Quat::Euler(worldEulerDegrees), seconds);
  }
  Tween LocalRotate(Transform& target, Quat localRotation, double seconds);
  Tween LocalRotate(Transform& target, Vec3 localEulerDegrees, double seconds) {
    return LocalRotate(target, Quat::Euler(localEulerDegrees), seconds);
  }
  Tween Scale(Transform& target, Vec3 localScale, double seconds);
  Tween Scale(Transform& target, float uniformScale, double seconds) {
    return Scale(target, Vec3{uniformScale, uniformScale, uniformScale}, seconds);
  }

  // Any value with a getter and a setter (a canvas group's alpha, a colour).
  Tween To(std::function<float()> getter, std::function<void(float)> setter, float end, double seconds);
  Tween To(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 end, double seconds);
  Tween To(std::function<Rgba()> getter, std::function<void(Rgba)> setter, Rgba end, double seconds);

  // Stops every tween of the target (a transform, or an object given to SetTarget). Without
  // complete, none of them completes. Returns how many were stopped.
  int Kill(const Object& target, bool complete = false);
  void KillAll(bool complete = false);
  bool IsTweening(const Object& target) const;

 private:
  friend class Tween;

  enum class Kind : std::uint8_t {
    Call,
    Position,
    LocalPosition,
    Rotation,
    LocalRotation,
    LocalScale,
    Float,
    Vector,
    Color
  };
  // Every kind's value in four floats: a float in x, a vector in x..z, a rotation or colour in all.
  struct Value {
    float x = 0, y = 0, z = 0, w = 0;
  };
  template <class T>
  struct Accessors {
    std::function<T()> get;
    std::function<void(T)> set;
  };
  enum class Shape : std::uint8_t { None, Float, Vector, Rotation, Color };
  struct Slot {
    std::uint32_t generation = 1;
    bool alive = false;
    bool releaseAfterCall = false;  // stopped from inside its own accessor
    int callsInProgress = 0;        // accessor calls running: the accessors must stay put
    bool started = false;
    bool relative = false;
    bool startGiven = false;  // set by From: not read from the target when starting
    Kind kind = Kind::Call;
    Ease ease = kDefaultEase;
    TweenTime time = TweenTime::Scaled;
    const Object* key = nullptr;  // what Kill and IsTweening match; only compared, never read
    Ref<Object> target;
    double duration = 0;
    double delayLeft = 0;
    double elapsed = 0;
    FrameStamp made;
    Value start;
    Value end;
    std::function<void()> onComplete;
    std::variant<std::monostate, Accessors<float>, Accessors<Vec3>, Accessors<Rgba>> accessors;
  };
  struct ActiveTween {
    std::uint32_t slot;
    std::uint32_t generation;
  };

  Slot* Find(const Tween& handle) const;
  bool IsLive(std::uint32_t slot, std::uint32_t generation) const {
    return slot < slots_.size() && slots_[slot]->alive && slots_[slot]->generation == generation;
  }
  static Shape ShapeOf(Kind kind);
  static bool IsTransformKind(Kind kind);
  Tween Make(Kind kind, Object* target, double seconds, const char* what);
  Tween MakeTransformTween(Kind kind, Transform& target, Value end, double seconds, const char* what);
  void AddSlots(std::size_t count);
  void Free(std::uint32_t slot);
  void Release(std::uint32_t slot);

  void Update();
  void Advance(std::uint32_t slot, std::uint32_t generation);
  // Reads the start value and resolves a relative end. False when game code killed it meanwhile.
  bool Begin(std::uint32_t slot, std::uint32_t generation);
  void Finish(std::uint32_t slot, std::uint32_t generation);
  void Stop(std::uint32_t slot, std::uint32_t generation, bool complete);
  Value Read(std::uint32_t slot);
  void Write(std::uint32_t slot, Value value);
  bool TargetLive(const Slot& slot) const;
  void CompactIfIdle();

  // The handle's setters.
  void SetFrom(const Tween& handle, const Value* start, Shape shape);

  World& world_;
  World::HookId hook_ = 0;
  std::uint32_t serial_;
  // Slots never move, so an accessor that makes tweens does not move the slot it runs from.
  std::vector<std::unique_ptr<Slot>> slots_;
  std::vector<std::uint32_t> free_;
  std::size_t live_ = 0;
  std::vector<ActiveTween> active_;  // creation order; stopped ones leave when no pass runs
  int depth_ = 0;
};

// The world's tween service.
inline TweenService& Tweens(World& world) { return world.Service<TweenService>(); }

}  // namespace lb
