#pragma once

#include <cstdint>

namespace lb {

// The engine's clock for one world. All game time comes from here, never from the wall clock.
class Time {
 public:
  static constexpr double kDefaultFixedStep = 0.02;   // seconds
  static constexpr double kMaximumDelta = 1.0 / 3.0;  // seconds; longer frames are clipped

  // Scaled seconds of the current frame (the fixed step inside physics-step handlers).
  float deltaTime() const { return static_cast<float>(inFixedStep_ ? fixedDeltaTime_ : deltaTime_); }
  float unscaledDeltaTime() const { return static_cast<float>(unscaledDeltaTime_); }
  float time() const { return static_cast<float>(inFixedStep_ ? fixedTime_ : time_); }
  float unscaledTime() const { return static_cast<float>(unscaledTime_); }
  double timeAsDouble() const { return inFixedStep_ ? fixedTime_ : time_; }
  double unscaledTimeAsDouble() const { return unscaledTime_; }
  // Also the "real time" of the run: the simulated clock in the headless host.
  float realtimeSinceStartup() const { return static_cast<float>(unscaledTime_); }
  float timeSinceLevelLoad() const { return static_cast<float>(time_ - levelLoadTime_); }
  float fixedDeltaTime() const { return static_cast<float>(fixedDeltaTime_); }
  void set_fixedDeltaTime(double seconds) { fixedDeltaTime_ = seconds > 0 ? seconds : kDefaultFixedStep; }
  float timeScale() const { return static_cast<float>(timeScale_); }
  void set_timeScale(double scale) { timeScale_ = scale < 0 ? 0 : scale; }
  // Frames since the run started, not since the level loaded.
  std::int64_t frameCount() const { return frameCount_; }
  bool inFixedStep() const { return inFixedStep_; }

  // Driven by the frame loop.
  void BeginFrame(double unscaledSeconds);
  // Whether another fixed step fits in the scaled time accumulated so far; advances fixed time.
  bool TakeFixedStep();
  void EndFixedSteps() { inFixedStep_ = false; }
  void EndFrame() { ++frameCount_; }
  void MarkLevelLoaded() { levelLoadTime_ = time_; }

 private:
  double deltaTime_ = 0;
  double unscaledDeltaTime_ = 0;
  double time_ = 0;
  double unscaledTime_ = 0;
  double fixedTime_ = 0;
  double fixedDeltaTime_ = kDefaultFixedStep;
  double timeScale_ = 1;
  double levelLoadTime_ = 0;
  std::int64_t frameCount_ = 0;
  bool inFixedStep_ = false;
};

// Where the frame loop gets each frame's real duration from.
class FrameClock {
 public:
  virtual ~FrameClock() = default;
  virtual double NextFrameSeconds() = 0;
};

// The headless host's clock: exactly 1/60 s every frame, so runs repeat exactly.
class SimulatedClock final : public FrameClock {
 public:
  explicit SimulatedClock(double frameSeconds = 1.0 / 60.0) : frameSeconds_(frameSeconds) {}
  double NextFrameSeconds() override { return frameSeconds_; }

 private:
  double frameSeconds_;
};

}  // namespace lb
