#pragma once

#include <array>
#include <cstddef>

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

  constexpr float operator()(std::size_t row, std::size_t column) const { return m[column * 4 + row]; }
  constexpr float& operator()(std::size_t row, std::size_t column) { return m[column * 4 + row]; }

  // Full projective transform of a point (divides by w when w is not zero).
  constexpr Vec3 MultiplyPoint(Vec3 point) const;
  // Affine transform of a point; cheaper, ignores the bottom row.
  constexpr Vec3 MultiplyPoint3x4(Vec3 point) const;
  // Applies only the linear part, for directions and offsets.
  constexpr Vec3 MultiplyVector(Vec3 vector) const;
  constexpr Vec3 GetPosition() const { return {m[12], m[13], m[14]}; }

  // All zeros when the matrix is singular (for instance a zero scale).
  Mat4 inverse() const;
  static Mat4 Inverse(const Mat4& matrix) { return matrix.inverse(); }
};

inline constexpr Mat4 Mat4::identity{};

// Small and called for every drawn thing: defined here so that callers inline them. The sums
// keep glm's grouping term for term, so results are the same to the bit.

constexpr Vec3 Mat4::MultiplyPoint3x4(Vec3 point) const {
  return {(m[0] * point.x + m[4] * point.y) + (m[8] * point.z + m[12] * 1.0f),
          (m[1] * point.x + m[5] * point.y) + (m[9] * point.z + m[13] * 1.0f),
          (m[2] * point.x + m[6] * point.y) + (m[10] * point.z + m[14] * 1.0f)};
}

constexpr Vec3 Mat4::MultiplyPoint(Vec3 point) const {
  const Vec3 p = MultiplyPoint3x4(point);
  const float pw = (m[3] * point.x + m[7] * point.y) + (m[11] * point.z + m[15] * 1.0f);
  const float w = pw != 0.0f ? pw : 1.0f;
  return {p.x / w, p.y / w, p.z / w};
}

constexpr Vec3 Mat4::MultiplyVector(Vec3 vector) const {
  return {m[0] * vector.x + m[4] * vector.y + m[8] * vector.z, m[1] * vector.x + m[5] * vector.y + m[9] * vector.z,
          m[2] * vector.x + m[6] * vector.y + m[10] * vector.z};
}

// a * b applies b first, then a.
constexpr Mat4 operator*(const Mat4& a, const Mat4& b) {
  Mat4 product;
  for (std::size_t column = 0; column < 4; ++column)
    for (std::size_t row = 0; row < 4; ++row)
      product.m[column * 4 + row] = a.m[row] * b.m[column * 4] + a.m[4 + row] * b.m[column * 4 + 1] +
                                    a.m[8 + row] * b.m[column * 4 + 2] + a.m[12 + row] * b.m[column * 4 + 3];
  return product;
}

}  // namespace lb
