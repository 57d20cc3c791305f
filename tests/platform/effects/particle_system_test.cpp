/*
 * Plays particle systems in a stepped world and checks when they emit, end, restart and clear, how
 * particles move, and that steady running allocates nothing. Burst builds a system with known
 * settings that stays silent until Play is called, and time passes only when a test steps frames,
 * so each check sits at a known moment. The counts kept by EffectsSystem show which systems are
 * simulated at all.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "AllocationCounter.h"
#include "engine_fixture.h"
#include "platform/effects/EffectsSystem.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/scene/GameObject.h"

namespace {

using lb::ParticleSystem;
using lb::Vec3;

// Seconds per step, for turning times into frame counts and for stepping the world directly.
constexpr double kFrame = 1.0 / 60.0;

class ParticleSystemTest : public lb::testing::EngineTest {
 protected:
  // An inactive object, so settings are in place before the system first plays.
  ParticleSystem& Burst(float duration, float lifetime, bool loop = false, int count = 10) {
    lb::GameObject& object = world().CreateGameObject("Effect");
    object.SetActive(false);
    auto& system = object.AddComponent<ParticleSystem>();
    system.duration = duration;
    system.startLifetime = lifetime;
    system.loop = loop;
    system.burstCount = count;
    // Switched off so that activating the object below doesn't start the burst; the test picks the
    // moment itself.
    system.playOnAwake = false;
    object.SetActive(true);
    return system;
  }
  // Adding 0.5 rounds to the nearest frame. Without it a quotient such as 5.9999 for 0.1 seconds
  // would be cut to 5 frames instead of 6.
  static void StepSeconds(double seconds) { StepFrames(static_cast<int>(seconds / kFrame + 0.5)); }
};

// One timing case; the system counts as playing until both its cycle and its last particle are
// over.
struct BurstCase {
  const char* name;
  float duration;
  float lifetime;
  double stopsAfter;  // seconds: the later of the two
};
void PrintTo(const BurstCase& c, std::ostream* out) { *out << c.name; }

class ParticleBurst : public ParticleSystemTest, public ::testing::WithParamInterface<BurstCase> {};

TEST_P(ParticleBurst, PlaysForItsDurationThenStops) {
  const BurstCase& c = GetParam();
  ParticleSystem& system = Burst(c.duration, c.lifetime);
  system.Play();
  EXPECT_TRUE(system.isPlaying());
  EXPECT_EQ(system.particleCount(), 10);  // the burst leaves at once

  double now = 0;
  // Takes times since Play rather than steps, and remembers the last one to work out the
  // difference.
  auto stepTo = [&](double t) {
    StepSeconds(t - now);
    now = t;
  };
  // The checks stand 0.1 seconds, or 6 frames, to either side of each boundary, so that rounding
  // in the step time can't tip them over.
  stepTo(c.duration - 0.1);
  EXPECT_TRUE(system.isPlaying());
  EXPECT_TRUE(system.isEmitting());
  stepTo(c.duration + 0.1);
  EXPECT_FALSE(system.isEmitting());
  // With a lifetime of 0.5 both end at 1.0, and the system must have stopped by 1.1. With a
  // lifetime of 2.0 it no longer emits at 1.1 but still plays, up to a last check at 1.9, and has
  // stopped by 2.1.
  const bool particlesOutliveTheCycle = c.stopsAfter > c.duration;
  EXPECT_EQ(system.isPlaying(), particlesOutliveTheCycle);
  if (particlesOutliveTheCycle) {
    stepTo(c.stopsAfter - 0.1);
    EXPECT_TRUE(system.isPlaying());
    stepTo(c.stopsAfter + 0.1);
  }
  EXPECT_FALSE(system.isPlaying());
  EXPECT_TRUE(system.isStopped());
  EXPECT_EQ(system.particleCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Lifetimes, ParticleBurst,
                         ::testing::Values(BurstCase{"particles_die_before_the_cycle_ends", 1.0f, 0.5f, 1.0},
                                           BurstCase{"particles_outlive_the_cycle", 1.0f, 2.0f, 2.0}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(ParticleSystemTest, LoopingSystemBurstsEveryCycle) {
  ParticleSystem& system = Burst(1.0f, 0.5f, true, 4);
  system.Play();
  // The first burst lives 0.5 seconds, so at 0.7 it is gone and the next is not yet due. After 0.4
  // more the time is 1.1, just into the second cycle, with 4 new particles.
  StepSeconds(0.7);
  EXPECT_EQ(system.particleCount(), 0);
  StepSeconds(0.4);
  EXPECT_EQ(system.particleCount(), 4);
  StepSeconds(5.0);
  EXPECT_TRUE(system.isPlaying());
}

TEST_F(ParticleSystemTest, StopLetsParticlesLiveOnUnlessCleared) {
  for (auto behavior :
       {lb::ParticleSystemStopBehavior::StopEmitting, lb::ParticleSystemStopBehavior::StopEmittingAndClear}) {
    ParticleSystem& system = Burst(5.0f, 1.0f, true);
    system.Play();
    // One frame passes, so the stop hits a system under way, with its 10 particles in flight.
    StepFrames(1);
    system.Stop(behavior);
    // A stopped system no longer counts as playing even while particles remain, unlike one whose
    // cycle ran out by itself.
    EXPECT_FALSE(system.isPlaying());
    const bool cleared = behavior == lb::ParticleSystemStopBehavior::StopEmittingAndClear;
    EXPECT_EQ(system.particleCount(), cleared ? 0 : 10);
    // Longer than the lifetime of 1 second, so particles that were left to live on are gone as
    // well.
    StepSeconds(1.1);
    EXPECT_EQ(system.particleCount(), 0);
    EXPECT_TRUE(system.isStopped());
  }
}

TEST_F(ParticleSystemTest, PlayWhilePlayingCarriesOnAndPlayAfterTheEndRestarts) {
  ParticleSystem& system = Burst(1.0f, 0.3f);
  system.Play();
  // At 0.5 seconds the particles, which live 0.3, are dead but the cycle of 1 second still runs. A
  // restart by the second Play would show as 10 new particles and a time of 0.
  StepSeconds(0.5);
  system.Play();
  EXPECT_EQ(system.particleCount(), 0);  // no second burst
  EXPECT_GT(system.time(), 0.4f);
  // The time is now 1.5, past the end of the cycle, so the next Play starts over.
  StepSeconds(1.0);
  ASSERT_FALSE(system.isPlaying());
  system.Play();
  EXPECT_EQ(system.particleCount(), 10);
  EXPECT_FLOAT_EQ(system.time(), 0.0f);
}

TEST_F(ParticleSystemTest, PlaysOnEachActivationAndClearsOnDeactivation) {
  lb::GameObject& object = world().CreateGameObject("Confetti");
  // Inactive before the component is added, so loop is set before the first activation.
  // playOnAwake keeps its default here, and it is what starts the system.
  object.SetActive(false);
  auto& system = object.AddComponent<ParticleSystem>();
  system.loop = false;
  EXPECT_FALSE(system.isPlaying());
  object.SetActive(true);
  EXPECT_TRUE(system.isPlaying());
  object.SetActive(false);
  EXPECT_FALSE(system.isPlaying());
  EXPECT_EQ(system.particleCount(), 0);
  object.SetActive(true);
  EXPECT_TRUE(system.isPlaying());
}

TEST_F(ParticleSystemTest, ParticlesFlyFromWhereTheSystemStandsAndFall) {
  ParticleSystem& system = Burst(5.0f, 5.0f, false, 1);
  system.shapeAngle = 0.0f;  // straight up
  system.startSpeed = 10.0f;
  system.gravityModifier = 1.0f;
  system.transform().set_position({3, 0, 0});
  system.Play();
  // Sixty frames are one second, well within the lifetime of 5 seconds, so the single particle is
  // still there to measure.
  StepFrames(60);
  ASSERT_EQ(system.particleCount(), 1);
  const Vec3 p = system.positions()[0];
  EXPECT_NEAR(p.x, 3.0f, 1e-4f);
  EXPECT_NEAR(p.z, 0.0f, 1e-4f);
  // Speed times time less half of gravity times time squared: 10 - 4.905 = 5.095. The tolerance of
  // 0.1 leaves room for the error of moving in 60 separate steps.
  EXPECT_NEAR(p.y, 10.0f - 0.5f * 9.81f, 0.1f);  // one second of flight
  EXPECT_EQ(system.colors()[0], system.startColor);
  EXPECT_FLOAT_EQ(system.sizes()[0], system.startSize);
}

TEST_F(ParticleSystemTest, BurstIsCappedByTheBuffer) {
  ParticleSystem& system = Burst(1.0f, 5.0f, true, 40);
  system.maxParticles = 50;
  system.Play();
  EXPECT_EQ(system.particleCount(), 40);
  // The second burst comes at 1.0 while the first 40 particles, which live 5 seconds, are still
  // flying. Only 10 of the new 40 fit under the limit of 50.
  StepSeconds(1.05);
  EXPECT_EQ(system.particleCount(), 50);
}

TEST_F(ParticleSystemTest, SameSeedGivesTheSamePattern) {
  auto seeded = [&](const char* name) -> ParticleSystem& {
    // Made dormant so that the seed is in place before Awaken lets the system start; a seed set
    // later would miss the first burst.
    auto& system = world().CreateDormantGameObject(name).AddComponent<ParticleSystem>();
    system.randomSeed = 7;
    system.loop = false;
    world().Awaken(system.gameObject());
    return system;
  };
  ParticleSystem& a = seeded("A");
  ParticleSystem& b = seeded("B");
  StepFrames(10);
  // Equal counts are required first, as the loop indexes both systems by the count of one.
  ASSERT_EQ(a.particleCount(), b.particleCount());
  for (std::size_t i = 0; i < std::size_t(a.particleCount()); ++i) EXPECT_EQ(a.positions()[i], b.positions()[i]);
}

// A pooled bomb's explosion: its buffer is made with the object, not at its first burst.
// Work in proportion to what plays: idle systems are not simulated, a system joins when it plays
// (here or while its object was inactive) and leaves once its last particle died.
TEST_F(ParticleSystemTest, OnlySystemsThatPlayOrHaveParticlesAreSimulated) {
  auto& effects = world().Service<lb::EffectsSystem>();
  // Burst activates each system without playing it, so 20 of these and hit make 21 known systems,
  // none of them live.
  for (int i = 0; i < 20; ++i) Burst(1.0f, 1.0f);
  ParticleSystem& hit = Burst(0.5f, 0.3f);
  StepFrames(2);
  EXPECT_EQ(effects.count(), 21u);
  EXPECT_EQ(effects.liveCount(), 0u);

  hit.Play();
  EXPECT_EQ(effects.liveCount(), 1u);
  StepSeconds(0.1);
  hit.Stop();  // its particles are still alive
  StepFrames(1);
  EXPECT_EQ(effects.liveCount(), 1u);
  // Together with the steps before, this is over 0.5 seconds, beyond the lifetime of 0.3.
  StepSeconds(0.4);
  EXPECT_EQ(hit.particleCount(), 0);
  EXPECT_TRUE(hit.isStopped());
  EXPECT_EQ(effects.liveCount(), 0u);

  ParticleSystem& late = Burst(0.5f, 0.3f);
  late.gameObject().SetActive(false);
  // Play comes while the object is inactive, so the system can join only on the activation below.
  late.Play();
  late.gameObject().SetActive(true);
  EXPECT_EQ(effects.liveCount(), 1u);
  StepSeconds(1.0);
  EXPECT_TRUE(late.isStopped());  // it was simulated to its end
  EXPECT_EQ(effects.liveCount(), 0u);

  hit.Play();
  // Deactivation clears the particles, and the system leaves the live ones at once, with no frame
  // stepped in between.
  hit.gameObject().SetActive(false);
  EXPECT_EQ(effects.liveCount(), 0u);
}

TEST_F(ParticleSystemTest, AWokenSystemsFirstPlayAllocatesNothing) {
  ParticleSystem& system = Burst(1.0f, 0.5f, false, 40);
  // Only Play is measured. Room for the 40 particles must already have been made when the object
  // woke inside Burst.
  EXPECT_NO_ALLOCATIONS(system.Play());
  EXPECT_EQ(system.particleCount(), 40);
}

TEST_F(ParticleSystemTest, SteadySimulationAllocatesNothing) {
  // A burst of 50 every 0.25 seconds, each living 0.6, means up to three overlap, so particles are
  // born and die throughout the measured frames.
  ParticleSystem& looping = Burst(0.25f, 0.6f, true, 50);
  looping.gravityModifier = 1.0f;
  looping.Play();
  ParticleSystem& oneShot = Burst(0.5f, 0.3f);
  StepFrames(30);
  auto frames = [&] {
    for (int i = 0; i < 120; ++i) {
      // Forty frames are 0.67 seconds, longer than the cycle of 0.5, so each Play finds the
      // one-shot ended and really restarts it.
      if (i % 40 == 0) oneShot.Play();
      world().Step(kFrame);
    }
  };
  // An unmeasured first round lets buffers and lists reach their working size; the same round is
  // then repeated and must not allocate.
  frames();
  EXPECT_NO_ALLOCATIONS(frames());
  EXPECT_NO_ALLOCATIONS(world().Service<lb::EffectsSystem>().Tick());
  // Guards against a hollow pass: the looping system must still have particles, or the frames
  // would have had little to simulate.
  EXPECT_GT(looping.particleCount(), 0);
}

}  // namespace
