/*
 * Builds rotations from angles, axes and directions, blends between them and reads Euler angles
 * back. Since q and -q describe the same rotation, the blends and Angle first settle the sign of
 * the dot product. Degenerate input, such as a zero axis or direction, gives the identity.
 */
#include "platform/math/Quat.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>

#include "platform/math/GlmConvert.h"
#include "platform/math/Mathf.h"

namespace lb {
namespace {

using detail::FromGlm;
using detail::kSameRotationDot;
using detail::ToGlm;

// Maps an angle onto [0, 360) without rounding up to 360 itself.
float WrapDegrees(float degrees) {
  float wrapped = std::fmod(degrees, 360.0f);
  if (wrapped < 0.0f) wrapped += 360.0f;
  // A tiny negative such as -1e-6 plus 360 rounds to exactly 360 in float, which lies outside the
  // range.
  if (wrapped >= 360.0f) wrapped = 0.0f;
  return wrapped + 0.0f;  // turns -0 into 0
}

Quat Negated(Quat q) { return {-q.x, -q.y, -q.z, -q.w}; }

}  // namespace

Quat Quat::Euler(float xDegrees, float yDegrees, float zDegrees) {
  // The rightmost factor acts first, and eulerAngles depends on this order.
  return AngleAxis(yDegrees, Vec3::up) * AngleAxis(xDegrees, Vec3::right) * AngleAxis(zDegrees, Vec3::forward);
}

Quat Quat::AngleAxis(float degrees, Vec3 axis) {
  const Vec3 unitAxis = axis.normalized();
  if (unitAxis == Vec3::zero) return identity;
  return FromGlm(glm::angleAxis(degrees * Mathf::Deg2Rad, ToGlm(unitAxis)));
}

Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
  const Vec3 zAxis = forward.normalized();
  if (zAxis == Vec3::zero) return identity;
  const Vec3 side = Vec3::Cross(up.normalized(), zAxis);
  // The length of side is the sine of the angle between up and forward, so a zero or parallel up
  // leaves no usable x axis.
  if (side.magnitude() < 1e-6f) return FromToRotation(Vec3::forward, zAxis);
  const Vec3 xAxis = side.normalized();
  // Already unit length, being the cross product of two perpendicular unit vectors.
  const Vec3 yAxis = Vec3::Cross(zAxis, xAxis);
  const glm::mat3 basis(ToGlm(xAxis), ToGlm(yAxis), ToGlm(zAxis));  // columns
  return Normalize(FromGlm(glm::quat_cast(basis)));
}

Quat Quat::FromToRotation(Vec3 from, Vec3 to) {
  const Vec3 a = from.normalized();
  const Vec3 b = to.normalized();
  if (a == Vec3::zero || b == Vec3::zero) return identity;
  const float cosine = Vec3::Dot(a, b);
  if (cosine > kSameRotationDot) return identity;
  // Near 180 degrees both the cross product and 1 + cosine vanish, so the formula at the end would
  // have nothing to normalise.
  if (cosine < -kSameRotationDot) {
    // Opposite directions: any axis at right angles to them will do.
    Vec3 axis = Vec3::Cross(Vec3::right, a);
    // The first choice vanishes when a lies along x; up is then at right angles to it.
    if (axis.sqrMagnitude() < 1e-6f) axis = Vec3::Cross(Vec3::up, a);
    return AngleAxis(180.0f, axis);
  }
  const Vec3 axis = Vec3::Cross(a, b);
  // Normalising yields the half angle without trigonometry: at 90 degrees the axis part has length
  // 1 and w is 1, which become 0.707 each, the sine and cosine of 45 degrees.
  return Normalize({axis.x, axis.y, axis.z, 1.0f + cosine});
}

Quat Quat::Slerp(Quat a, Quat b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }

Quat Quat::SlerpUnclamped(Quat a, Quat b, float t) {
  float cosine = Dot(a, b);
  if (cosine < 0.0f) {
    b = Negated(b);
    cosine = -cosine;
  }
  const glm::quat ga = ToGlm(a);
  const glm::quat gb = ToGlm(b);
  // For nearly equal rotations sine approaches 0 and the divisions below would break down, so
  // blend linearly.
  if (cosine > kSameRotationDot) return Normalize(FromGlm(ga + (gb - ga) * t));
  const float theta = std::acos(cosine);
  const float sine = std::sin(theta);
  const float weightA = std::sin((1.0f - t) * theta) / sine;
  const float weightB = std::sin(t * theta) / sine;
  return Normalize(FromGlm(ga * weightA + gb * weightB));
}

Quat Quat::Lerp(Quat a, Quat b, float t) {
  if (Dot(a, b) < 0.0f) b = Negated(b);
  const glm::quat ga = ToGlm(a);
  const glm::quat gb = ToGlm(b);
  return Normalize(FromGlm(ga + (gb - ga) * Mathf::Clamp01(t)));
}

Quat Quat::RotateTowards(Quat from, Quat to, float maxDegreesDelta) {
  const float angle = Angle(from, to);
  // Angle returns exactly 0 for nearly equal rotations, so this also guards the division. Turning
  // 30 of 90 degrees gives t = 1/3.
  if (angle == 0.0f) return to;
  return SlerpUnclamped(from, to, std::min(1.0f, maxDegreesDelta / angle));
}

float Quat::Angle(Quat a, Quat b) {
  // The cap keeps rounding above 1 away from acos. The dot product is the cosine of half the
  // angle, hence the doubling below.
  const float cosine = std::min(std::fabs(Dot(a, b)), 1.0f);
  if (cosine > kSameRotationDot) return 0.0f;
  return 2.0f * std::acos(cosine) * Mathf::Rad2Deg;
}

Vec3 Quat::eulerAngles() const {
  const Quat unit = normalized();
  // Doubles so that the read-back stays exact close to straight up or down.
  const double qx = unit.x, qy = unit.y, qz = unit.z, qw = unit.w;
  // The rotation matrix entries that Ry * Rx * Rz is read back from.
  const double m02 = 2.0 * (qx * qz + qw * qy);
  const double m22 = 1.0 - 2.0 * (qx * qx + qy * qy);
  const double m10 = 2.0 * (qx * qy + qw * qz);
  const double m11 = 1.0 - 2.0 * (qx * qx + qz * qz);
  const double m12 = 2.0 * (qy * qz - qw * qx);

  // atan2 stays accurate near +-90 degrees of pitch, where asin would not.
  const double cosPitch = std::sqrt(m10 * m10 + m11 * m11);
  // m12 is -sin(pitch), while m10 and m11 are sin(roll) and cos(roll) times cos(pitch). As
  // cosPitch is never negative, pitch stays within 90 degrees either way; -30 is returned as 330.
  const double pitch = std::atan2(-m12, cosPitch);
  double yaw = 0.0;
  double roll = 0.0;
  if (cosPitch > 1e-7) {
    yaw = std::atan2(m02, m22);
    roll = std::atan2(m10, m11);
  } else {
    // Looking straight up or down: yaw and roll turn about the same axis, so roll takes 0.
    const double m00 = 1.0 - 2.0 * (qy * qy + qz * qz);
    const double m20 = 2.0 * (qx * qz - qw * qy);
    yaw = std::atan2(-m20, m00);
  }
  constexpr double kRad2Deg = 180.0 / 3.14159265358979323846;
  return {WrapDegrees(static_cast<float>(pitch * kRad2Deg)), WrapDegrees(static_cast<float>(yaw * kRad2Deg)),
          WrapDegrees(static_cast<float>(roll * kRad2Deg))};
}

}  // namespace lb
