#pragma once

#include <cmath>

#include "platform/math/Vec3.h"

namespace lb {

namespace detail {
// Below this the two rotations are treated as one; about 0.16 degrees apart.
inline constexpr float kSameRotationDot = 1.0f - 1e-6f;
}  // namespace detail

// A rotation quaternion (x, y, z, w). Angles are in degrees; positive rotation about an axis is
// clockwise seen from the axis tip (left-handed, y up, z forward, x right).
// The default value is the identity, not the zero quaternion.
struct Quat {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 1.0f;

  static const Quat identity;

  // Rotates z degrees about z, then x about x, then y about y.
  static Quat Euler(float xDegrees, float yDegrees, float zDegrees);
  static Quat Euler(Vec3 degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
  // Identity when axis is zero; axis need not be unit length.
  static Quat AngleAxis(float degrees, Vec3 axis);
  // Turns the z axis onto forward and the y axis as close to up as it can go.
  // Identity when forward is zero; a plain turn onto forward when up is parallel to it.
  static Quat LookRotation(Vec3 forward, Vec3 up = Vec3::up);
  // Shortest rotation turning the direction from onto the direction to.
  static Quat FromToRotation(Vec3 from, Vec3 to);

  // Along the shortest arc; t clamped to [0, 1].
  static Quat Slerp(Quat a, Quat b, float t);
  static Quat SlerpUnclamped(Quat a, Quat b, float t);
  // Normalised linear blend along the shortest arc; t clamped to [0, 1].
  static Quat Lerp(Quat a, Quat b, float t);
  // Turns from towards to by at most maxDegreesDelta without passing it; negative turns away.
  static Quat RotateTowards(Quat from, Quat to, float maxDegreesDelta);

  // Angle in degrees, [0, 180], between two rotations; 0 when they are equal.
  static float Angle(Quat a, Quat b);
  static constexpr float Dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  static Quat Inverse(Quat q);
  // Unit quaternion, or the identity when q is (nearly) zero.
  static Quat Normalize(Quat q);

  Quat normalized() const { return Normalize(*this); }
  // Euler angles in degrees, each in [0, 360); Euler(q.eulerAngles()) gives q back.
  Vec3 eulerAngles() const;
};

inline constexpr Quat Quat::identity{0.0f, 0.0f, 0.0f, 1.0f};

// Small and called every frame: defined here so that callers inline them. The products keep
// glm's expressions term for term, so results are the same to the bit.

// a * b rotates by b first, then by a.
constexpr Quat operator*(Quat a, Quat b) {
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,  //
          a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,  //
          a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,  //
          a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}
// Rotates v by q; q is expected to be unit length.
constexpr Vec3 operator*(Quat q, Vec3 v) {
  const Vec3 axis{q.x, q.y, q.z};
  const Vec3 uv = Vec3::Cross(axis, v);
  const Vec3 uuv = Vec3::Cross(axis, uv);
  return v + ((uv * q.w) + uuv) * 2.0f;
}

inline Quat Quat::Inverse(Quat q) {
  const float sqrLength = Dot(q, q);
  if (sqrLength < 1e-12f) return identity;
  return {-q.x / sqrLength, -q.y / sqrLength, -q.z / sqrLength, q.w / sqrLength};
}

inline Quat Quat::Normalize(Quat q) {
  const float length = std::sqrt(Dot(q, q));
  if (length < 1e-6f) return identity;
  return {q.x / length, q.y / length, q.z / length, q.w / length};
}

// Equal when both describe the same rotation, up to about 0.16 degrees.
inline bool operator==(Quat a, Quat b) { return std::fabs(Quat::Dot(a, b)) > detail::kSameRotationDot; }

}  // namespace lb
