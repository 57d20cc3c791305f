#pragma once

#include <cstddef>

#include "platform/lifecycle/ObservedList.h"
#include "platform/lifecycle/World.h"

namespace lb {

class ParticleSystem;

// Simulates every enabled particle system that is playing or has live particles once per frame,
// at the end of the frame after the after-every-frame handlers (FramePhase::EndOfFrame), so
// effects moved by game code that frame emit from where they now stand. Idle systems cost
// nothing: a system joins the simulated ones when it plays and leaves once it is over.
class EffectsSystem final : public WorldService {
 public:
  static constexpr int kFrameOrder = 800;  // within FramePhase::EndOfFrame

  explicit EffectsSystem(World& world);
  ~EffectsSystem() override;
  EffectsSystem(const EffectsSystem&) = delete;
  EffectsSystem& operator=(const EffectsSystem&) = delete;

  void Add(ParticleSystem& system);
  void Remove(ParticleSystem& system);
  // An added system started playing; it is simulated until it is no longer alive.
  void Wake(ParticleSystem& system);
  std::size_t count() const;
  std::size_t liveCount() const;  // the systems simulated this frame
  void Tick();

 private:
  World& world_;
  World::HookId hook_;
  ObservedList<ParticleSystem> systems_;  // every enabled system
  ObservedList<ParticleSystem> live_;     // those playing or with live particles, or just over
};

}  // namespace lb
