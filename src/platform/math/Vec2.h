#pragma once

#include <cmath>

#include "platform/math/Mathf.h"

namespace lb {

// A 2D vector of single-precision floats: screen and joystick positions, UI offsets.
struct Vec2 {
  float x = 0.0f;
  float y = 0.0f;

  static const Vec2 zero;
  static const Vec2 one;
  static const Vec2 up;     // (0, 1)
  static const Vec2 down;   // (0, -1)
  static const Vec2 right;  // (1, 0)
  static const Vec2 left;   // (-1, 0)

  constexpr Vec2& operator+=(Vec2 o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  constexpr Vec2& operator-=(Vec2 o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  constexpr Vec2& operator*=(float s) {
    x *= s;
    y *= s;
    return *this;
  }
  constexpr Vec2& operator/=(float s) {
    x /= s;
    y /= s;
    return *this;
  }

  constexpr float sqrMagnitude() const { return x * x + y * y; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  // Unit vector, or zero when the length is below 1e-5.
  Vec2 normalized() const;

  static constexpr float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
  static float Magnitude(Vec2 v) { return v.magnitude(); }
  static constexpr float SqrMagnitude(Vec2 v) { return v.sqrMagnitude(); }
  static Vec2 Normalize(Vec2 v) { return v.normalized(); }
  static float Distance(Vec2 a, Vec2 b);
  static constexpr Vec2 Scale(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
  // t is clamped to [0, 1].
  static constexpr Vec2 Lerp(Vec2 a, Vec2 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
  static constexpr Vec2 LerpUnclamped(Vec2 a, Vec2 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
  }
  // Moves at most maxDistanceDelta towards target and never past it.
  static Vec2 MoveTowards(Vec2 current, Vec2 target, float maxDistanceDelta);
  static Vec2 ClampMagnitude(Vec2 v, float maxLength);
  // Unsigned angle in degrees, [0, 180]; 0 when either vector is zero.
  static float Angle(Vec2 from, Vec2 to);
  // Angle in degrees, (-180, 180]; positive when turning counter-clockwise.
  static float SignedAngle(Vec2 from, Vec2 to);
};

inline constexpr Vec2 Vec2::zero{0.0f, 0.0f};
inline constexpr Vec2 Vec2::one{1.0f, 1.0f};
inline constexpr Vec2 Vec2::up{0.0f, 1.0f};
inline constexpr Vec2 Vec2::down{0.0f, -1.0f};
inline constexpr Vec2 Vec2::right{1.0f, 0.0f};
inline constexpr Vec2 Vec2::left{-1.0f, 0.0f};

constexpr Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
constexpr Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
constexpr Vec2 operator-(Vec2 v) { return {-v.x, -v.y}; }
constexpr Vec2 operator*(Vec2 v, float s) { return {v.x * s, v.y * s}; }
constexpr Vec2 operator*(float s, Vec2 v) { return {v.x * s, v.y * s}; }
constexpr Vec2 operator/(Vec2 v, float s) { return {v.x / s, v.y / s}; }

// Equal when the squared length of the difference is below 1e-10.
constexpr bool operator==(Vec2 a, Vec2 b) { return (a - b).sqrMagnitude() < 1e-10f; }

// Small and called every frame: defined here so that callers inline them.
inline Vec2 Vec2::normalized() const {
  const float length = magnitude();
  return length > 1e-5f ? *this / length : zero;
}

inline float Vec2::Distance(Vec2 a, Vec2 b) { return (a - b).magnitude(); }

inline Vec2 Vec2::MoveTowards(Vec2 current, Vec2 target, float maxDistanceDelta) {
  const Vec2 toTarget = target - current;
  const float sqrDistance = toTarget.sqrMagnitude();
  if (sqrDistance == 0.0f || (maxDistanceDelta >= 0.0f && sqrDistance <= maxDistanceDelta * maxDistanceDelta)) {
    return target;
  }
  return current + toTarget / std::sqrt(sqrDistance) * maxDistanceDelta;
}

inline Vec2 Vec2::ClampMagnitude(Vec2 v, float maxLength) {
  if (v.sqrMagnitude() > maxLength * maxLength) return v.normalized() * maxLength;
  return v;
}

}  // namespace lb
