#pragma once

#include <cstddef>

#include "platform/animation/ObservedList.h"
#include "platform/lifecycle/World.h"

namespace lb {

class ParticleSystem;

// Simulates every enabled particle system once per frame, at the end of the frame after the
// after-every-frame handlers (FramePhase::EndOfFrame), so effects moved by game code that frame
// emit from where they now stand.
class EffectsSystem final : public WorldService {
 public:
  static constexpr int kFrameOrder = 800;  // within FramePhase::EndOfFrame

  explicit EffectsSystem(World& world);
  ~EffectsSystem() override;
  EffectsSystem(const EffectsSystem&) = delete;
  EffectsSystem& operator=(const EffectsSystem&) = delete;

  void Add(ParticleSystem& system);
  void Remove(ParticleSystem& system);
  std::size_t count() const;
  void Tick();

 private:
  World& world_;
  World::HookId hook_;
  ObservedList<ParticleSystem> systems_;
};

}  // namespace lb
