#include "platform/math/Mat4.h"

#include <cmath>
#include <cstring>

#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat4x4.hpp>

#include "platform/math/GlmConvert.h"

namespace lb {
namespace {

glm::mat4 ToGlm(const Mat4& matrix) { return glm::make_mat4(matrix.m.data()); }

Mat4 FromGlm(const glm::mat4& matrix) {
  Mat4 result;
  std::memcpy(result.m.data(), glm::value_ptr(matrix), sizeof(result.m));
  return result;
}

}  // namespace

Mat4 Mat4::TRS(Vec3 position, Quat rotation, Vec3 scale) {
  glm::mat4 matrix = glm::mat4_cast(detail::ToGlm(rotation.normalized()));
  matrix[0] *= scale.x;
  matrix[1] *= scale.y;
  matrix[2] *= scale.z;
  matrix[3] = glm::vec4(detail::ToGlm(position), 1.0f);
  return FromGlm(matrix);
}

Vec3 Mat4::MultiplyPoint(Vec3 point) const {
  const glm::vec4 p = ToGlm(*this) * glm::vec4(detail::ToGlm(point), 1.0f);
  const float w = p.w != 0.0f ? p.w : 1.0f;
  return {p.x / w, p.y / w, p.z / w};
}

Vec3 Mat4::MultiplyPoint3x4(Vec3 point) const {
  const glm::vec4 p = ToGlm(*this) * glm::vec4(detail::ToGlm(point), 1.0f);
  return {p.x, p.y, p.z};
}

Vec3 Mat4::MultiplyVector(Vec3 vector) const {
  return detail::FromGlm(glm::mat3(ToGlm(*this)) * detail::ToGlm(vector));
}

Mat4 Mat4::inverse() const {
  const glm::mat4 matrix = ToGlm(*this);
  const float determinant = glm::determinant(matrix);
  if (determinant == 0.0f || !std::isfinite(determinant)) {
    Mat4 zero;
    zero.m.fill(0.0f);
    return zero;
  }
  return FromGlm(glm::inverse(matrix));
}

Mat4 operator*(const Mat4& a, const Mat4& b) {
  return FromGlm(glm::make_mat4(a.m.data()) * glm::make_mat4(b.m.data()));
}

}  // namespace lb
