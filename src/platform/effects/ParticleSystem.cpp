/*
 * Runs burst particles held in parallel arrays, where one index means the same particle and the
 * first count_ slots are live. Awake seeds the generator and sizes the arrays; OnEnable joins the
 * effects system and the render lists, then may call Play, which emits a burst and wakes the
 * simulation. Simulate ages, moves and removes particles before it starts any further bursts.
 * OnDisable leaves both lists and clears the particles.
 */
#include "platform/effects/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/effects/EffectsSystem.h"
#include "platform/effects/RenderLists.h"
#include "platform/lifecycle/World.h"
#include "platform/math/Mathf.h"
#include "platform/scene/GameObject.h"

namespace lb {

namespace {
constexpr float kGravity = 9.81f;  // units per second squared, downwards
}

ParticleSystem::~ParticleSystem() {
  if (system_) system_->Remove(*this);
  if (lists_) lists_->Remove(*this);
}

void ParticleSystem::Awake() {
  // Effects draw from their own generator, so they never shift the game's random sequence.
  random_.seed(randomSeed != 0 ? randomSeed : 0x9E3779B9u ^ liveSlot());
  // Sized with the object, so that a pooled copy's first burst allocates nothing.
  Reserve();
}

void ParticleSystem::OnEnable() {
  system_ = &WorldOf(*this).Service<EffectsSystem>();
  system_->Add(*this);
  lists_ = &WorldOf(*this).Service<RenderLists>();
  lists_->Add(*this);
  // Comes after joining the effects system, because Play wakes this system through system_.
  if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
  if (system_) system_->Remove(*this);
  if (lists_) lists_->Remove(*this);
  system_ = nullptr;
  lists_ = nullptr;
  Stop(ParticleSystemStopBehavior::StopEmittingAndClear);
}

void ParticleSystem::Reserve() {
  const auto capacity = static_cast<std::size_t>(std::max(maxParticles, 0));
  if (positions_.size() == capacity) return;
  positions_.resize(capacity);
  velocities_.resize(capacity);
  colors_.resize(capacity);
  sizes_.resize(capacity);
  ages_.resize(capacity);
  lifetimes_.resize(capacity);
  // Shrinking drops the particles past the new end: 50 live ones with maxParticles now 20 become
  // 20.
  count_ = std::min(count_, capacity);
}

void ParticleSystem::Play() {
  // This also holds after a cycle that does not loop has ended, for as long as its particles live.
  if (playing_) return;
  Reserve();
  playing_ = true;
  emitting_ = true;
  time_ = 0.0f;
  EmitBurst();
  if (system_) system_->Wake(*this);
}

void ParticleSystem::Stop(ParticleSystemStopBehavior behavior) {
  playing_ = false;
  emitting_ = false;
  time_ = 0.0f;
  if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) Clear();
}

void ParticleSystem::Clear() { count_ = 0; }

void ParticleSystem::EmitBurst() {
  const Vec3 origin = transform().position();
  const Quat rotation = transform().rotation();
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  // An angle of 90 gives 0, so directions fill the upper half of the sphere; 180 gives -1 and the
  // whole sphere.
  const float minCos = std::cos(Mathf::Clamp(shapeAngle, 0.0f, 180.0f) * Mathf::Deg2Rad);
  // A full buffer cuts the burst short: with 990 of 1000 slots taken, a burst of 30 adds 10.
  for (int i = 0; i < burstCount && count_ < positions_.size(); ++i) {
    // Uniform over the spherical cap around up.
    const float cosTheta = 1.0f - unit(random_) * (1.0f - minCos);
    const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
    const float phi = unit(random_) * 2.0f * Mathf::PI;
    const Vec3 direction = rotation * Vec3{sinTheta * std::cos(phi), cosTheta, sinTheta * std::sin(phi)};
    positions_[count_] = origin;
    velocities_[count_] = direction * startSpeed;
    colors_[count_] = startColor;
    sizes_[count_] = startSize;
    ages_[count_] = 0.0f;
    lifetimes_[count_] = startLifetime;
    ++count_;
  }
}

// Moves the last live particle into the hole, so the cost is the same at any index but order is
// lost. Needs at least one live particle.
void ParticleSystem::Remove(std::size_t index) {
  const std::size_t last = --count_;
  positions_[index] = positions_[last];
  velocities_[index] = velocities_[last];
  colors_[index] = colors_[last];
  sizes_[index] = sizes_[last];
  ages_[index] = ages_[last];
  lifetimes_[index] = lifetimes_[last];
}

void ParticleSystem::Simulate(float seconds) {
  if (seconds <= 0.0f || (!playing_ && count_ == 0)) return;
  const Vec3 fall = Vec3::down * (kGravity * gravityModifier * seconds);
  for (std::size_t i = 0; i < count_;) {
    ages_[i] += seconds;
    if (ages_[i] >= lifetimes_[i]) {
      Remove(i);  // the last one moves here and is looked at next
      continue;
    }
    velocities_[i] += fall;
    positions_[i] += velocities_[i] * seconds;
    ++i;
  }
  if (emitting_) {
    time_ += seconds;
    // A cycle of zero would never bring time_ down in the loop below.
    const float cycle = duration > 0.0f ? duration : 0.0001f;
    // A long step can finish several cycles: with duration 1, reaching 3.1 seconds emits three
    // bursts when looping and leaves 0.1. These particles start at age 0 and first move in the
    // next step.
    while (emitting_ && time_ >= cycle) {
      if (loop) {
        time_ -= cycle;
        EmitBurst();
      } else {
        time_ = cycle;
        emitting_ = false;
      }
    }
  }
  if (playing_ && !emitting_ && count_ == 0) playing_ = false;
}

}  // namespace lb
