/*
 * Keeps two lists: the enabled particle systems, and the live ones among them that Tick advances
 * at the end of the frame. A system becomes live through Wake, or through Add if it is already
 * alive, and drops out once a step leaves it neither playing nor holding particles.
 */
#include "platform/effects/EffectsSystem.h"

#include "platform/effects/ParticleSystem.h"

namespace lb {

EffectsSystem::EffectsSystem(World& world) : world_(world) {
  hook_ = world_.AddHook(FramePhase::EndOfFrame, kFrameOrder, [this] { Tick(); });
}

EffectsSystem::~EffectsSystem() { world_.RemoveHook(hook_); }

void EffectsSystem::Add(ParticleSystem& system) {
  systems_.Add(system);
  // Room for every system to play at once, made when the list of them grows rather than mid-race.
  live_.Reserve(systems_.capacity());
  // Play on a disabled system has nothing to wake, so one started that way is picked up here.
  if (system.IsAlive()) live_.Add(system);
}
void EffectsSystem::Remove(ParticleSystem& system) {
  systems_.Remove(system);
  live_.Remove(system);
}
void EffectsSystem::Wake(ParticleSystem& system) { live_.Add(system); }
std::size_t EffectsSystem::count() const { return systems_.size(); }
std::size_t EffectsSystem::liveCount() const { return live_.size(); }

void EffectsSystem::Tick() {
  const Time& time = world_.time();
  live_.ForEach([&](ParticleSystem& system) {
    system.Simulate(system.useUnscaledTime ? time.unscaledDeltaTime() : time.deltaTime());
    if (!system.IsAlive()) live_.Remove(system);
  });
}

}  // namespace lb
