#include "platform/effects/EffectsSystem.h"

#include "platform/effects/ParticleSystem.h"

namespace lb {

EffectsSystem::EffectsSystem(World& world) : world_(world) {
  hook_ = world_.AddHook(FramePhase::EndOfFrame, kFrameOrder, [this] { Tick(); });
}

EffectsSystem::~EffectsSystem() { world_.RemoveHook(hook_); }

void EffectsSystem::Add(ParticleSystem& system) { systems_.Add(system); }
void EffectsSystem::Remove(ParticleSystem& system) { systems_.Remove(system); }
std::size_t EffectsSystem::count() const { return systems_.size(); }

void EffectsSystem::Tick() {
  const Time& time = world_.time();
  systems_.ForEach([&](ParticleSystem& system) {
    system.Simulate(system.useUnscaledTime ? time.unscaledDeltaTime() : time.deltaTime());
  });
}

}  // namespace lb
