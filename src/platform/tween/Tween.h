#pragma once

#include <cstdint>
#include <functional>

#include "platform/math/Quat.h"
#include "platform/math/Rgba.h"
#include "platform/math/Vec3.h"
#include "platform/tween/Ease.h"

namespace lb {

class Object;
class TweenService;

// Which clock a tween counts on.
enum class TweenTime : std::uint8_t {
  Scaled,    // game time: slows with the time scale, stops at 0
  Unscaled,  // real time: unaffected by the time scale
};

// Names a tween or delayed call of the current world. A plain value that stays safe to keep
// after the tween ended (or the world was reset): then every call does nothing. The setters
// return the handle for chaining; those that shape the run (ease, delay, clock, relative, from)
// are meant for right after creation, before the tween starts on the next frame.
class Tween {
 public:
  Tween() = default;

  Tween SetEase(Ease ease) const;
  // Seconds on the tween's own clock before it starts; negative counts as 0.
  Tween SetDelay(double seconds) const;
  Tween SetUpdate(TweenTime time) const;
  // The end value is taken as an offset from the value at the start.
  Tween SetRelative(bool relative = true) const;
  // Runs once, after the end value is set; never when the tween is killed without completing.
  Tween OnComplete(std::function<void()> callback) const;
  // Links a delayed call or a getter/setter tween to an object: killing that object's tweens
  // finds it, and it stops silently once the object is destroyed. Transform tweens are linked
  // to their transform already.
  Tween SetTarget(Object& target) const;
  // Swaps the ends: the target jumps to the given end value at once and tweens back to the
  // value it had.
  Tween From() const;
  // Starts from the given value, set at once, instead of the value the target has.
  Tween From(float start) const;
  Tween From(Vec3 start) const;
  Tween From(Quat start) const;
  Tween From(Rgba start) const;

  // Stops the tween; with complete, it first jumps to the end and runs its completion callback.
  void Kill(bool complete = false) const;
  void Complete() const { Kill(true); }
  bool IsActive() const;
  explicit operator bool() const { return IsActive(); }

  friend bool operator==(const Tween&, const Tween&) = default;

 private:
  friend class TweenService;
  Tween(std::uint32_t service, std::uint32_t slot, std::uint32_t generation)
      : service_(service), slot_(slot), generation_(generation) {}
  TweenService* service() const;

  std::uint32_t service_ = 0;  // which service made it; 0 for none
  std::uint32_t slot_ = 0;
  std::uint32_t generation_ = 0;
};

}  // namespace lb
