#pragma once

#include <algorithm>
#include <cmath>

#include "platform/math/Mathf.h"
#include "platform/math/Vec2.h"

namespace lb {

// A 3D vector of single-precision floats. World axes are left-handed: x right, y up, z forward.
struct Vec3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  static const Vec3 zero;
  static const Vec3 one;
  static const Vec3 up;       // (0, 1, 0)
  static const Vec3 down;     // (0, -1, 0)
  static const Vec3 forward;  // (0, 0, 1)
  static const Vec3 back;     // (0, 0, -1)
  static const Vec3 right;    // (1, 0, 0)
  static const Vec3 left;     // (-1, 0, 0)

  static constexpr Vec3 From(Vec2 v) { return {v.x, v.y, 0.0f}; }
  constexpr Vec2 xy() const { return {x, y}; }

  constexpr Vec3& operator+=(Vec3 o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  constexpr Vec3& operator-=(Vec3 o) {
    x -= o.x;
    y -= o.y;
    z -= o.z;
    return *this;
  }
  constexpr Vec3& operator*=(float s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
  }
  constexpr Vec3& operator/=(float s) {
    x /= s;
    y /= s;
    z /= s;
    return *this;
  }

  constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  // Unit vector, or zero when the length is below 1e-5.
  Vec3 normalized() const;

  static constexpr float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  static constexpr Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static float Magnitude(Vec3 v) { return v.magnitude(); }
  static constexpr float SqrMagnitude(Vec3 v) { return v.sqrMagnitude(); }
  static Vec3 Normalize(Vec3 v) { return v.normalized(); }
  static float Distance(Vec3 a, Vec3 b);
  // Component-wise product.
  static constexpr Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static constexpr Vec3 Min(Vec3 a, Vec3 b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)}; }
  static constexpr Vec3 Max(Vec3 a, Vec3 b) { return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}; }
  // t is clamped to [0, 1].
  static constexpr Vec3 Lerp(Vec3 a, Vec3 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
  static constexpr Vec3 LerpUnclamped(Vec3 a, Vec3 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
  }
  // Moves at most maxDistanceDelta towards target and never past it; a negative delta moves away.
  static Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDistanceDelta);
  // Component of v along onNormal; zero when onNormal is (nearly) zero.
  static Vec3 Project(Vec3 v, Vec3 onNormal);
  // v with its component along planeNormal removed.
  static Vec3 ProjectOnPlane(Vec3 v, Vec3 planeNormal);
  static Vec3 ClampMagnitude(Vec3 v, float maxLength);
  // Unsigned angle in degrees, [0, 180]; 0 when either vector is zero.
  static float Angle(Vec3 from, Vec3 to);
  // Angle in degrees, [-180, 180]: positive when the turn is clockwise seen from the tip of
  // axis (left-handed), so SignedAngle(forward, right, up) is +90.
  static float SignedAngle(Vec3 from, Vec3 to, Vec3 axis);
};

inline constexpr Vec3 Vec3::zero{0.0f, 0.0f, 0.0f};
inline constexpr Vec3 Vec3::one{1.0f, 1.0f, 1.0f};
inline constexpr Vec3 Vec3::up{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 Vec3::down{0.0f, -1.0f, 0.0f};
inline constexpr Vec3 Vec3::forward{0.0f, 0.0f, 1.0f};
inline constexpr Vec3 Vec3::back{0.0f, 0.0f, -1.0f};
inline constexpr Vec3 Vec3::right{1.0f, 0.0f, 0.0f};
inline constexpr Vec3 Vec3::left{-1.0f, 0.0f, 0.0f};

constexpr Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr Vec3 operator-(Vec3 v) { return {-v.x, -v.y, -v.z}; }
constexpr Vec3 operator*(Vec3 v, float s) { return {v.x * s, v.y * s, v.z * s}; }
constexpr Vec3 operator*(float s, Vec3 v) { return {v.x * s, v.y * s, v.z * s}; }
constexpr Vec3 operator/(Vec3 v, float s) { return {v.x / s, v.y / s, v.z / s}; }

// Equal when the squared length of the difference is below 1e-10.
constexpr bool operator==(Vec3 a, Vec3 b) { return (a - b).sqrMagnitude() < 1e-10f; }

// Small and called every frame: defined here so that callers inline them.
inline Vec3 Vec3::normalized() const {
  const float length = magnitude();
  return length > 1e-5f ? *this / length : zero;
}

inline float Vec3::Distance(Vec3 a, Vec3 b) { return (a - b).magnitude(); }

inline Vec3 Vec3::MoveTowards(Vec3 current, Vec3 target, float maxDistanceDelta) {
  const Vec3 toTarget = target - current;
  const float sqrDistance = toTarget.sqrMagnitude();
  if (sqrDistance == 0.0f || (maxDistanceDelta >= 0.0f && sqrDistance <= maxDistanceDelta * maxDistanceDelta)) {
    return target;
  }
  return current + toTarget / std::sqrt(sqrDistance) * maxDistanceDelta;
}

inline Vec3 Vec3::Project(Vec3 v, Vec3 onNormal) {
  const float sqrLength = onNormal.sqrMagnitude();
  if (sqrLength < Mathf::Epsilon) return zero;
  return onNormal * (Dot(v, onNormal) / sqrLength);
}

inline Vec3 Vec3::ProjectOnPlane(Vec3 v, Vec3 planeNormal) { return v - Project(v, planeNormal); }

inline Vec3 Vec3::ClampMagnitude(Vec3 v, float maxLength) {
  if (v.sqrMagnitude() > maxLength * maxLength) return v.normalized() * maxLength;
  return v;
}

}  // namespace lb
