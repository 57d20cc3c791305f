/*
 * Runs timed value changes and delayed calls from a pool of reused slots. Make takes a slot from
 * the free list and appends its index and generation to the running list; Update walks that list
 * once a frame, and Advance takes a tween through its delay, Begin, interpolation and Finish. Free
 * raises the generation, which turns old handles and list pairs stale, and Release returns the
 * slot. Game code can re-enter through accessors and callbacks, so walks raise depth_ to hold off
 * compaction.
 */
#include "platform/tween/TweenService.h"

#include <algorithm>
#include <utility>

#include "platform/log/Log.h"

namespace lb {

namespace {
constexpr LogSource kLogSource{"tween"};
}  // namespace

namespace {

// Sums of frame times land a hair either side of a round number of seconds.
constexpr double kTimeTolerance = 1e-6;

// Serials are unique for the whole run, so a handle kept across a world reset never names a
// tween of the new world.
std::uint32_t NextServiceSerial() {
  // Starts at 1 because a default handle carries service 0, which must match no service.
  static std::uint32_t next = 1;
  return next++;
}

// Testing for seconds >= 0 also catches NaN, which fails the comparison and becomes 0 like a
// negative value.
double CheckedSeconds(double seconds, const char* what) {
  if (seconds >= 0) return seconds;
  Log::Error(kLogSource, "{} with {} seconds; using 0", what, seconds);
  return 0;
}

}  // namespace

// --- service ---------------------------------------------------------------------------------

TweenService::TweenService(World& world) : world_(world), serial_(NextServiceSerial()) {
  SetCapacity(kDefaultCapacity);
  // The hook captures this, so the service must keep its address, and the world must outlive it
  // for the destructor's RemoveHook.
  hook_ = world_.AddHook(FramePhase::AfterUpdate, frame_order::kTweens, [this] { Update(); });
}

TweenService::~TweenService() { world_.RemoveHook(hook_); }

void TweenService::SetCapacity(std::size_t tweens) {
  if (tweens > slots_.size()) AddSlots(tweens - slots_.size());
}

// Slots are allocated one by one, so a Slot reference held across game code survives growth of
// slots_. free_ gets room for all of them, so Release need not allocate. Growing from 4 to 8
// pushes 7, 6, 5, 4, and Make pops 4 first.
void TweenService::AddSlots(std::size_t count) {
  const std::size_t total = slots_.size() + count;
  slots_.reserve(total);
  free_.reserve(total);
  // Stopped tweens keep their place in the running list until the pass that stopped them ends.
  active_.reserve(2 * total);
  // Handed out lowest first.
  for (std::size_t i = total; i-- > slots_.size();) free_.push_back(static_cast<std::uint32_t>(i));
  while (slots_.size() < total) slots_.push_back(std::make_unique<Slot>());
}

// Resets what an earlier use left in the slot. onComplete and accessors are not touched, because
// Release has already emptied them.
Tween TweenService::Make(Kind kind, Object* target, double seconds, const char* what) {
  if (free_.empty()) {
    // Doubles the pool, adding at least 16: 4 slots become 20, and 100 become 200.
    const std::size_t more = std::max<std::size_t>(16, slots_.size());
    Log::Warning(kLogSource, "more than {} tweens at once; room raised to {} (preset the capacity)", slots_.size(),
                 slots_.size() + more);
    AddSlots(more);
  }
  // Stale pairs may be what fills the list, so compaction is tried before growing. During a pass
  // it does nothing and the list may reallocate, which the loops withstand by using indexes and
  // copying each pair.
  if (active_.size() == active_.capacity()) {
    CompactIfIdle();
    if (active_.size() == active_.capacity()) active_.reserve(2 * active_.capacity());
  }
  const std::uint32_t index = free_.back();
  free_.pop_back();
  Slot& slot = *slots_[index];
  slot.alive = true;
  slot.releaseAfterCall = false;
  slot.started = false;
  slot.relative = false;
  slot.startGiven = false;
  slot.kind = kind;
  slot.ease = kDefaultEase;
  slot.time = TweenTime::Scaled;
  // key is the address that Kill and IsTweening compare, and a null key means no link; target is
  // what gets dereferenced. Having both lets TargetLive tell a tween never linked from one whose
  // target is gone.
  slot.key = target;
  slot.target = target;
  slot.duration = CheckedSeconds(seconds, what);
  slot.delayLeft = 0;
  slot.elapsed = 0;
  slot.made = FrameStamp::Now(world_.time());
  slot.start = {};
  slot.end = {};
  ++live_;
  // Appending makes tweens advance in creation order. A reused slot can be listed twice for a
  // while, as {3, 5} and {3, 6}; the older generation is stale and gets skipped.
  active_.push_back({index, slot.generation});
  return Tween(serial_, index, slot.generation);
}

// The generation rises even when the release has to wait, so old handles stop working at once. The
// pair in active_ stays until CompactIfIdle.
void TweenService::Free(std::uint32_t index) {
  Slot& slot = *slots_[index];
  slot.alive = false;
  ++slot.generation;
  --live_;
  slot.key = nullptr;
  slot.target.reset();
  if (slot.callsInProgress > 0) {
    slot.releaseAfterCall = true;  // its accessor is running: released when the call returns
    return;
  }
  Release(index);
}

// The index goes back on the free list before the two locals are destroyed at the end of the
// function, so a destructor that makes a tween finds an emptied slot and may get this one.
void TweenService::Release(std::uint32_t index) {
  Slot& slot = *slots_[index];
  slot.releaseAfterCall = false;
  // Moved out first: their captures' destructors are game code and may make tweens.
  auto callback = std::move(slot.onComplete);
  auto accessors = std::move(slot.accessors);
  slot.onComplete = nullptr;
  slot.accessors = std::monostate{};
  free_.push_back(index);
}

// Erasing shifts later pairs, so a loop further up the stack would skip some or run past its
// count. depth_ counts those loops, and the outermost compacts when it ends.
void TweenService::CompactIfIdle() {
  if (depth_ != 0) return;
  std::erase_if(active_, [this](const ActiveTween& t) { return !IsLive(t.slot, t.generation); });
}

// A delayed call is a tween without a value: the wait is its duration and the callback sits in
// onComplete. Completing it early runs the callback at once, while a plain kill drops it.
Tween TweenService::DelayedCall(double seconds, std::function<void()> callback, TweenTime time) {
  Tween handle = Make(Kind::Call, nullptr, seconds, "delayed call");
  Slot& slot = *slots_[handle.slot_];
  slot.time = time;
  slot.onComplete = std::move(callback);
  return handle;
}

// Only the end is stored here. Unless From gave a start, Begin reads it once the delay is over, so
// earlier movement of the transform counts.
Tween TweenService::MakeTransformTween(Kind kind, Transform& target, Value end, double seconds, const char* what) {
  Tween handle = Make(kind, &target, seconds, what);
  slots_[handle.slot_]->end = end;
  return handle;
}

Tween TweenService::Move(Transform& target, Vec3 position, double seconds) {
  return MakeTransformTween(Kind::Position, target, {position.x, position.y, position.z, 0}, seconds, "move");
}
Tween TweenService::LocalMove(Transform& target, Vec3 position, double seconds) {
  return MakeTransformTween(Kind::LocalPosition, target, {position.x, position.y, position.z, 0}, seconds,
                            "local move");
}
Tween TweenService::Rotate(Transform& target, Quat rotation, double seconds) {
  return MakeTransformTween(Kind::Rotation, target, {rotation.x, rotation.y, rotation.z, rotation.w}, seconds,
                            "rotate");
}
Tween TweenService::LocalRotate(Transform& target, Quat rotation, double seconds) {
  return MakeTransformTween(Kind::LocalRotation, target, {rotation.x, rotation.y, rotation.z, rotation.w}, seconds,
                            "local rotate");
}
Tween TweenService::Scale(Transform& target, Vec3 scale, double seconds) {
  return MakeTransformTween(Kind::LocalScale, target, {scale.x, scale.y, scale.z, 0}, seconds, "scale");
}

// The accessor type must agree with the kind: Read and Write choose by the stored type, while
// interpolation and From go by ShapeOf(kind).
Tween TweenService::To(std::function<float()> getter, std::function<void(float)> setter, float end, double seconds) {
  Tween handle = Make(Kind::Float, nullptr, seconds, "float tween");
  Slot& slot = *slots_[handle.slot_];
  slot.end = {end, 0, 0, 0};
  slot.accessors = Accessors<float>{std::move(getter), std::move(setter)};
  return handle;
}
Tween TweenService::To(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 end, double seconds) {
  Tween handle = Make(Kind::Vector, nullptr, seconds, "vector tween");
  Slot& slot = *slots_[handle.slot_];
  slot.end = {end.x, end.y, end.z, 0};
  slot.accessors = Accessors<Vec3>{std::move(getter), std::move(setter)};
  return handle;
}
Tween TweenService::To(std::function<Rgba()> getter, std::function<void(Rgba)> setter, Rgba end, double seconds) {
  Tween handle = Make(Kind::Color, nullptr, seconds, "colour tween");
  Slot& slot = *slots_[handle.slot_];
  slot.end = {end.r, end.g, end.b, end.a};
  slot.accessors = Accessors<Rgba>{std::move(getter), std::move(setter)};
  return handle;
}

int TweenService::Kill(const Object& target, bool complete) {
  int stopped = 0;
  ++depth_;
  // Tweens that completion callbacks start on the same target keep running.
  const std::size_t count = active_.size();
  for (std::size_t i = 0; i < count; ++i) {
    const ActiveTween t = active_[i];
    if (!IsLive(t.slot, t.generation) || slots_[t.slot]->key != &target) continue;
    ++stopped;
    Stop(t.slot, t.generation, complete);
  }
  --depth_;
  CompactIfIdle();
  return stopped;
}

void TweenService::KillAll(bool complete) {
  ++depth_;
  const std::size_t count = active_.size();
  for (std::size_t i = 0; i < count; ++i) {
    const ActiveTween t = active_[i];
    if (IsLive(t.slot, t.generation)) Stop(t.slot, t.generation, complete);
  }
  --depth_;
  CompactIfIdle();
}

// Includes tweens still in their delay, but not those whose target is destroyed and which Update
// has yet to free.
bool TweenService::IsTweening(const Object& target) const {
  return std::any_of(active_.begin(), active_.end(), [&](const ActiveTween& t) {
    return IsLive(t.slot, t.generation) && slots_[t.slot]->key == &target && TargetLive(*slots_[t.slot]);
  });
}

bool TweenService::TargetLive(const Slot& slot) const {
  if (!slot.key) return true;  // not linked to anything
  const Object* target = slot.target.get();
  return target && !target->IsDestroyed();
}

TweenService::Slot* TweenService::Find(const Tween& handle) const {
  return handle.service_ == serial_ && IsLive(handle.slot_, handle.generation_) ? slots_[handle.slot_].get() : nullptr;
}

bool TweenService::IsTransformKind(Kind kind) {
  return kind == Kind::Position || kind == Kind::LocalPosition || kind == Kind::Rotation ||
         kind == Kind::LocalRotation || kind == Kind::LocalScale;
}

TweenService::Shape TweenService::ShapeOf(Kind kind) {
  switch (kind) {
    case Kind::Call: return Shape::None;
    case Kind::Float: return Shape::Float;
    case Kind::Position:
    case Kind::LocalPosition:
    case Kind::LocalScale:
    case Kind::Vector: return Shape::Vector;
    case Kind::Rotation:
    case Kind::LocalRotation: return Shape::Rotation;
    case Kind::Color: return Shape::Color;
  }
  return Shape::None;
}

// --- running ---------------------------------------------------------------------------------
// Accessors and callbacks are game code: they may make tweens or stop this one, so after each
// of them the tween is checked to still be the same live one.

void TweenService::Update() {
  ++depth_;
  const std::size_t count = active_.size();  // tweens made during the pass start next frame
  for (std::size_t i = 0; i < count; ++i) {
    const ActiveTween t = active_[i];
    if (IsLive(t.slot, t.generation)) Advance(t.slot, t.generation);
  }
  --depth_;
  CompactIfIdle();
}

void TweenService::Advance(std::uint32_t index, std::uint32_t generation) {
  const Time& time = world_.time();
  Slot& slot = *slots_[index];
  // Checked before age and delay, so a tween still waiting to begin is dropped too once its target
  // is destroyed.
  if (!TargetLive(slot)) {
    Free(index);  // its target was destroyed: stop without completing
    return;
  }
  if (!slot.made.IsBefore(time)) return;
  double step = slot.time == TweenTime::Unscaled ? time.unscaledDeltaTime() : time.deltaTime();
  // With a delay of 0.05 s and frames of 0.02 s, delayLeft goes 0.03, 0.01, -0.01, and the third
  // frame passes 0.01 s on to elapsed. The max gives 0 when a remainder within the tolerance ends
  // the delay.
  if (slot.delayLeft > 0) {
    slot.delayLeft -= step;
    if (slot.delayLeft > kTimeTolerance) return;
    step = std::max(0.0, -slot.delayLeft);  // the rest of the frame counts towards the tween
    slot.delayLeft = 0;
  }
  slot.elapsed += step;
  if (!slot.started && !Begin(index, generation)) return;
  // Tested before the division below, so a duration of 0 finishes on the first running frame
  // without dividing by zero.
  if (slot.elapsed + kTimeTolerance >= slot.duration) {
    Finish(index, generation);
    return;
  }
  // The back curves leave [0, 1], so both branches must extrapolate: from 10 to 20, a progress of
  // 1.1 writes 21.
  const float progress = EaseProgress(slot.ease, static_cast<float>(slot.elapsed / slot.duration));
  const Value& a = slot.start;
  const Value& b = slot.end;
  Value now;
  if (ShapeOf(slot.kind) == Shape::Rotation) {
    const Quat q = Quat::SlerpUnclamped({a.x, a.y, a.z, a.w}, {b.x, b.y, b.z, b.w}, progress);
    now = {q.x, q.y, q.z, q.w};
  } else {
    now = {a.x + (b.x - a.x) * progress, a.y + (b.y - a.y) * progress, a.z + (b.z - a.z) * progress,
           a.w + (b.w - a.w) * progress};
  }
  // Nothing after this may use slot, a or b: the setter can stop the tween, and the slot may be
  // reused.
  Write(index, now);
}

// Fixes both ends when the tween first runs. False means the getter stopped it, and the caller
// must leave the slot alone.
bool TweenService::Begin(std::uint32_t index, std::uint32_t generation) {
  Slot& slot = *slots_[index];
  if (!slot.startGiven) {
    const Value start = Read(index);
    if (!IsLive(index, generation)) return false;
    slot.start = start;
  }
  slot.started = true;
  // A start of 2 with an offset of 3 gives an end of 5; a rotation offset is multiplied on the
  // left of the start.
  if (slot.relative) {
    const Value& a = slot.start;
    Value& b = slot.end;
    if (ShapeOf(slot.kind) == Shape::Rotation) {
      const Quat turned = Quat{b.x, b.y, b.z, b.w} * Quat{a.x, a.y, a.z, a.w};
      b = {turned.x, turned.y, turned.z, turned.w};
    } else {
      b = {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
    }
    slot.relative = false;  // resolved once
  }
  return true;
}

void TweenService::Finish(std::uint32_t index, std::uint32_t generation) {
  Slot& slot = *slots_[index];
  if (slot.kind != Kind::Call) {
    Write(index, slot.end);
    if (!IsLive(index, generation)) return;  // the setter stopped it: it did not complete
  }
  // Taken out first, because Free would discard it with the slot. Freeing before the call means
  // the callback sees an inactive handle and can start a tween in the same slot.
  auto callback = std::move(slot.onComplete);
  Free(index);
  if (callback) callback();
}

void TweenService::Stop(std::uint32_t index, std::uint32_t generation, bool complete) {
  if (!complete || !TargetLive(*slots_[index])) {
    Free(index);
    return;
  }
  // A tween killed during its delay has no resolved ends yet: a relative one needs Begin to turn
  // its offset into the value Finish writes.
  if (!slots_[index]->started && !Begin(index, generation)) return;
  Finish(index, generation);
}

TweenService::Value TweenService::Read(std::uint32_t index) {
  Slot& slot = *slots_[index];
  auto vec = [](Vec3 v) { return Value{v.x, v.y, v.z, 0}; };
  auto quat = [](Quat q) { return Value{q.x, q.y, q.z, q.w}; };
  if (IsTransformKind(slot.kind)) {
    const auto* transform = static_cast<const Transform*>(slot.target.get());
    if (!transform) return {};
    switch (slot.kind) {
      case Kind::Position: return vec(transform->position());
      case Kind::LocalPosition: return vec(transform->localPosition());
      case Kind::Rotation: return quat(transform->rotation());
      case Kind::LocalRotation: return quat(transform->localRotation());
      default: return vec(transform->localScale());
    }
  }
  Value value;
  // While this is above 0, Free postpones Release, which would destroy the std::function being
  // run. It is a count because accessor calls can nest, and only the outermost return may release.
  ++slot.callsInProgress;
  if (auto* floats = std::get_if<Accessors<float>>(&slot.accessors); floats && floats->get) {
    value = {floats->get(), 0, 0, 0};
  } else if (auto* vectors = std::get_if<Accessors<Vec3>>(&slot.accessors); vectors && vectors->get) {
    value = vec(vectors->get());
  } else if (auto* colors = std::get_if<Accessors<Rgba>>(&slot.accessors); colors && colors->get) {
    const Rgba c = colors->get();
    value = {c.r, c.g, c.b, c.a};
  }
  if (--slot.callsInProgress == 0 && slot.releaseAfterCall) Release(index);
  return value;
}

void TweenService::Write(std::uint32_t index, Value v) {
  Slot& slot = *slots_[index];
  if (IsTransformKind(slot.kind)) {
    auto* transform = static_cast<Transform*>(slot.target.get());
    if (!transform) return;
    switch (slot.kind) {
      case Kind::Position: transform->set_position({v.x, v.y, v.z}); return;
      case Kind::LocalPosition: transform->set_localPosition({v.x, v.y, v.z}); return;
      // The end is kept as the caller gave it, and a relative end is a product, so unit length is
      // restored here.
      case Kind::Rotation: transform->set_rotation(Quat{v.x, v.y, v.z, v.w}.normalized()); return;
      case Kind::LocalRotation: transform->set_localRotation(Quat{v.x, v.y, v.z, v.w}.normalized()); return;
      default: transform->set_localScale({v.x, v.y, v.z}); return;
    }
  }
  ++slot.callsInProgress;
  if (auto* floats = std::get_if<Accessors<float>>(&slot.accessors); floats && floats->set) {
    floats->set(v.x);
  } else if (auto* vectors = std::get_if<Accessors<Vec3>>(&slot.accessors); vectors && vectors->set) {
    vectors->set({v.x, v.y, v.z});
  } else if (auto* colors = std::get_if<Accessors<Rgba>>(&slot.accessors); colors && colors->set) {
    colors->set({v.x, v.y, v.z, v.w});
  }
  if (--slot.callsInProgress == 0 && slot.releaseAfterCall) Release(index);
}

void TweenService::SetFrom(const Tween& handle, const Value* start, Shape shape) {
  Slot* slot = Find(handle);
  if (!slot) return;
  if (ShapeOf(slot->kind) == Shape::None) {
    Log::Error(kLogSource, "a delayed call has no value to start from");
    return;
  }
  if (start && ShapeOf(slot->kind) != shape) {
    Log::Error(kLogSource, "the start value given does not fit the tweened value; ignored");
    return;
  }
  const std::uint32_t index = handle.slot_;
  const Value current = Read(index);
  if (!IsLive(index, handle.generation_)) return;
  if (start) {
    slot->start = *start;
  } else {
    // The swap: a target at 2 tweening to 5 now starts at 5 and ends at 2.
    slot->start = slot->end;
    slot->end = current;
  }
  // Keeps Begin from reading the start again, which would replace the value chosen here.
  slot->startGiven = true;
  Write(index, slot->start);  // at once, as if the tween had begun
}

// --- handle ----------------------------------------------------------------------------------

TweenService* Tween::service() const {
  if (service_ == 0) return nullptr;
  TweenService* service = World::Current().FindService<TweenService>();
  return service && service->serial_ == service_ ? service : nullptr;
}

bool Tween::IsActive() const {
  const TweenService* s = service();
  return s && s->Find(*this);
}

Tween Tween::SetEase(Ease ease) const {
  if (TweenService* s = service())
    if (auto* slot = s->Find(*this)) slot->ease = ease;
  return *this;
}

// Replaces the delay left instead of adding to it. On a started tween it acts as a pause, since
// Advance counts it down before elapsed moves.
Tween Tween::SetDelay(double seconds) const {
  if (TweenService* s = service())
    if (auto* slot = s->Find(*this)) slot->delayLeft = CheckedSeconds(seconds, "delay");
  return *this;
}

Tween Tween::SetUpdate(TweenTime time) const {
  if (TweenService* s = service())
    if (auto* slot = s->Find(*this)) slot->time = time;
  return *this;
}

// Has no effect once started, because Begin, the one place that applies the offset, has already
// run.
Tween Tween::SetRelative(bool relative) const {
  if (TweenService* s = service())
    if (auto* slot = s->Find(*this)) slot->relative = relative && !slot->started;
  return *this;
}

Tween Tween::OnComplete(std::function<void()> callback) const {
  if (TweenService* s = service())
    if (auto* slot = s->Find(*this)) slot->onComplete = std::move(callback);
  return *this;
}

Tween Tween::SetTarget(Object& target) const {
  TweenService* s = service();
  auto* slot = s ? s->Find(*this) : nullptr;
  if (!slot) return *this;
  // Read and Write cast target to Transform for these kinds, so linking any other object would
  // break the cast.
  if (TweenService::IsTransformKind(slot->kind)) {
    Log::Error(kLogSource, "a transform tween stays linked to its transform");
    return *this;
  }
  slot->key = &target;
  slot->target = &target;
  return *this;
}

Tween Tween::From() const {
  if (TweenService* s = service()) s->SetFrom(*this, nullptr, TweenService::Shape::None);
  return *this;
}
Tween Tween::From(float start) const {
  const TweenService::Value value{start, 0, 0, 0};
  if (TweenService* s = service()) s->SetFrom(*this, &value, TweenService::Shape::Float);
  return *this;
}
Tween Tween::From(Vec3 start) const {
  const TweenService::Value value{start.x, start.y, start.z, 0};
  if (TweenService* s = service()) s->SetFrom(*this, &value, TweenService::Shape::Vector);
  return *this;
}
Tween Tween::From(Quat start) const {
  const TweenService::Value value{start.x, start.y, start.z, start.w};
  if (TweenService* s = service()) s->SetFrom(*this, &value, TweenService::Shape::Rotation);
  return *this;
}
Tween Tween::From(Rgba start) const {
  const TweenService::Value value{start.r, start.g, start.b, start.a};
  if (TweenService* s = service()) s->SetFrom(*this, &value, TweenService::Shape::Color);
  return *this;
}

void Tween::Kill(bool complete) const {
  TweenService* s = service();
  if (!s || !s->Find(*this)) return;
  // When called from within a pass, depth_ is still above 0 after the decrement, so compaction is
  // left to the outer pass.
  ++s->depth_;
  s->Stop(slot_, generation_, complete);
  --s->depth_;
  s->CompactIfIdle();
}

}  // namespace lb
