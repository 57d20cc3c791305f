#pragma once

#include <array>

#include "platform/math/Quat.h"
#include "platform/math/Vec3.h"

namespace lb {

// A 4x4 transform matrix, stored column-major; points are columns (M * p).
struct Mat4 {
  std::array<float, 16> m{1.0f, 0.0f, 0.0f, 0.0f,  //
                          0.0f, 1.0f, 0.0f, 0.0f,  //
                          0.0f, 0.0f, 1.0f, 0.0f,  //
                          0.0f, 0.0f, 0.0f, 1.0f};

  static const Mat4 identity;

  // Scales first, then rotates, then translates.
  static Mat4 TRS(Vec3 position, Quat rotation, Vec3 scale);

  constexpr float operator()(int row, int column) const { return m[column * 4 + row]; }
  constexpr float& operator()(int row, int column) { return m[column * 4 + row]; }

  // Full projective transform of a point (divides by w when w is not zero).
  Vec3 MultiplyPoint(Vec3 point) const;
  // Affine transform of a point; cheaper, ignores the bottom row.
  Vec3 MultiplyPoint3x4(Vec3 point) const;
  // Applies only the linear part, for directions and offsets.
  Vec3 MultiplyVector(Vec3 vector) const;
  constexpr Vec3 GetPosition() const { return {m[12], m[13], m[14]}; }

  // All zeros when the matrix is singular (for instance a zero scale).
  Mat4 inverse() const;
  static Mat4 Inverse(const Mat4& matrix) { return matrix.inverse(); }
};

inline constexpr Mat4 Mat4::identity{};

// a * b applies b first, then a.
Mat4 operator*(const Mat4& a, const Mat4& b);

}  // namespace lb
