/*
 * Builds and inverts transform matrices by handing the work to glm, then copies the result back
 * into the plain float array. Both sides are column-major, so nothing is transposed on the way.
 */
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
  // Scaling columns rather than rows makes the scale act before the rotation.
  matrix[0] *= scale.x;
  matrix[1] *= scale.y;
  matrix[2] *= scale.z;
  matrix[3] = glm::vec4(detail::ToGlm(position), 1.0f);
  return FromGlm(matrix);
}

Mat4 Mat4::inverse() const {
  const glm::mat4 matrix = ToGlm(*this);
  const float determinant = glm::determinant(matrix);
  // Only an exact zero counts as singular: a uniform scale of 0.001 has determinant 1e-9 and is
  // still inverted.
  if (determinant == 0.0f || !std::isfinite(determinant)) {
    Mat4 zero;
    zero.m.fill(0.0f);
    return zero;
  }
  return FromGlm(glm::inverse(matrix));
}

}  // namespace lb
