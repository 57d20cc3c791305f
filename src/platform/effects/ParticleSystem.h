#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <span>
#include <string_view>
#include <vector>

#include "platform/math/Rgba.h"
#include "platform/math/Vec3.h"
#include "platform/scene/Component.h"

namespace lb {

class EffectsSystem;
class RenderLists;

enum class ParticleSystemStopBehavior {
  StopEmitting,          // live particles fly on until their lifetime ends
  StopEmittingAndClear,  // they vanish at once
};

// A burst emitter: each cycle of `duration` seconds starts with `burstCount` particles thrown
// from the object's position at `startSpeed`, in random directions within `shapeAngle` degrees
// of the object's up axis. Particles live in world space in a buffer of `maxParticles`, made
// when the system wakes (again at a play if maxParticles changed); playing and simulating it
// allocate nothing.
class ParticleSystem final : public Component {
 public:
  std::string_view typeName() const override { return "ParticleSystem"; }
  ~ParticleSystem() override;

  float duration = 5.0f;  // seconds per cycle, > 0
  bool loop = true;
  bool playOnAwake = true;  // plays each time the system is enabled
  int burstCount = 30;
  float startLifetime = 5.0f;  // seconds
  float startSpeed = 5.0f;     // units per second
  float startSize = 1.0f;      // world units
  Rgba startColor = Rgba::white;
  float gravityModifier = 0.0f;  // times the standard gravity (9.81 down)
  float shapeAngle = 180.0f;     // degrees from up; 180 throws in every direction
  int maxParticles = 1000;
  bool useUnscaledTime = false;
  std::uint32_t randomSeed = 0;  // 0: seeded from the object, still the same in every run

  // Starts a cycle with its burst; a system already playing carries on.
  void Play();
  void Stop(ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
  // Removes every live particle; emission goes on if playing.
  void Clear();
  // Advances the simulation; the effects system calls it every frame while the system is alive.
  void Simulate(float seconds);

  // From Play until it was stopped, or until a cycle that does not loop ended and its
  // particles died.
  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return emitting_; }
  bool isStopped() const { return !playing_ && count_ == 0; }
  bool IsAlive() const { return playing_ || count_ > 0; }
  float time() const { return time_; }  // seconds into the current cycle
  int particleCount() const { return static_cast<int>(count_); }

  // Live particles for the renderer, all of particleCount() length.
  std::span<const Vec3> positions() const { return {positions_.data(), count_}; }
  std::span<const Rgba> colors() const { return {colors_.data(), count_}; }
  std::span<const float> sizes() const { return {sizes_.data(), count_}; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Reserve();
  void EmitBurst();
  void Remove(std::size_t index);

  std::vector<Vec3> positions_;
  std::vector<Vec3> velocities_;
  std::vector<Rgba> colors_;
  std::vector<float> sizes_;
  std::vector<float> ages_;
  std::vector<float> lifetimes_;
  std::size_t count_ = 0;
  float time_ = 0.0f;
  bool playing_ = false;
  bool emitting_ = false;
  std::minstd_rand random_;
  EffectsSystem* system_ = nullptr;  // where it is registered while enabled; outlives it
  RenderLists* lists_ = nullptr;     // likewise, for the renderer
};

}  // namespace lb
