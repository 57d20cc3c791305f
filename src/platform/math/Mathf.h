#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

// Scalar helpers with the behaviour game code expects; all angles are in degrees.
namespace lb::Mathf {

inline constexpr float PI = 3.14159265358979f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
// The smallest positive float (a denormal), not the machine epsilon.
inline constexpr float Epsilon = std::numeric_limits<float>::denorm_min();
inline constexpr float Infinity = std::numeric_limits<float>::infinity();

constexpr float Clamp(float value, float min, float max) { return value < min ? min : (value > max ? max : value); }
constexpr int Clamp(int value, int min, int max) { return value < min ? min : (value > max ? max : value); }
constexpr float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

// 1 for zero and positive values, -1 for negative ones.
constexpr float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }

// t is clamped to [0, 1].
constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// Where value lies between a and b, clamped to [0, 1]; 0 when a == b.
constexpr float InverseLerp(float a, float b, float value) { return a != b ? Clamp01((value - a) / (b - a)) : 0.0f; }

// Steps at most maxDelta towards target without passing it.
inline float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + Sign(target - current) * maxDelta;
}

// Wraps t into [0, length] (length itself only by rounding); 0 when length is not positive.
inline float Repeat(float t, float length) {
  if (!(length > 0.0f)) return 0.0f;
  return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}
// Bounces t between 0 and length.
inline float PingPong(float t, float length) {
  t = Repeat(t, length * 2.0f);
  return length - std::fabs(t - length);
}

// Shortest signed difference target - current, in (-180, 180].
inline float DeltaAngle(float current, float target) {
  float delta = Repeat(target - current, 360.0f);
  if (delta > 180.0f) delta -= 360.0f;
  return delta;
}
// Lerp along the shortest arc; t is clamped to [0, 1]. The result is not wrapped.
inline float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

// True when a and b differ by less than a millionth of the larger magnitude (or by a tiny
// absolute amount near zero).
inline bool Approximately(float a, float b) {
  const float tolerance = std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
  return std::fabs(b - a) < tolerance;
}

// Critically damped spring towards target: approaches it in about smoothTime seconds,
// with speed capped at maxSpeed (units per second) and no overshoot. currentVelocity carries
// state between calls. A non-positive deltaTime leaves everything unchanged.
float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                 float deltaTime);

}  // namespace lb::Mathf
