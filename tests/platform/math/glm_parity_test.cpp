// The products defined in the math headers must give glm's results to the bit: replays of
// recorded races depend on every float of a frame.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <random>

#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>

#include "MathAsserts.h"
#include "platform/math/Mat4.h"
#include "platform/math/Quat.h"

namespace lb {
namespace {

constexpr int kSamples = 2000;

// Unit and non-unit quaternions, vectors and matrices of game-like magnitudes, fixed per run.
class GlmParity : public ::testing::Test {
 protected:
  float Next() { return spread_(random_); }
  // Braces evaluate left to right, so the draws reach x, y and z in a fixed order. Arguments in
  // parentheses would not promise that.
  Vec3 NextVec3() { return {Next(), Next(), Next()}; }
  Quat NextQuat(bool unit) {
    const Quat q{Next(), Next(), Next(), Next()};
    return unit ? q.normalized() : q;
  }
  Mat4 NextMat4() {
    Mat4 matrix;
    for (float& value : matrix.m) value = Next();
    return matrix;
  }

 private:
  // The fixed seed makes a failing sample number repeatable. GoogleTest builds a new fixture for
  // each test, so both start from the same sequence.
  std::mt19937 random_{20261226};
  std::uniform_real_distribution<float> spread_{-50.0f, 50.0f};
};

::testing::AssertionResult SameBits(Vec3 actual, glm::vec3 expected) {
  // Compares bits because == would accept 0 for -0 and reject a NaN that matches exactly.
  if (std::bit_cast<std::uint32_t>(actual.x) == std::bit_cast<std::uint32_t>(expected.x) &&
      std::bit_cast<std::uint32_t>(actual.y) == std::bit_cast<std::uint32_t>(expected.y) &&
      std::bit_cast<std::uint32_t>(actual.z) == std::bit_cast<std::uint32_t>(expected.z))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << ::testing::PrintToString(actual) << " is not glm's (" << expected.x << ", "
                                       << expected.y << ", " << expected.z << ")";
}

::testing::AssertionResult SameBits(Quat actual, glm::quat expected) {
  // Copied by name into arrays of the same order, so the comparison does not depend on how either
  // type lays out its members.
  const float mine[] = {actual.x, actual.y, actual.z, actual.w};
  const float theirs[] = {expected.x, expected.y, expected.z, expected.w};
  if (std::memcmp(mine, theirs, sizeof(mine)) == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << ::testing::PrintToString(actual) << " is not glm's";
}

// glm's constructor takes w first, unlike Quat's x, y, z, w.
glm::quat ToGlm(Quat q) { return {q.w, q.x, q.y, q.z}; }
glm::vec3 ToGlm(Vec3 v) { return {v.x, v.y, v.z}; }
// make_mat4 reads sixteen floats column by column, so this holds only while Mat4 stores its values
// in that order.
glm::mat4 ToGlm(const Mat4& matrix) { return glm::make_mat4(matrix.m.data()); }

TEST_F(GlmParity, QuaternionProductsAndRotations) {
  for (int i = 0; i < kSamples; ++i) {
    // The two conditions give all four mixes of unit and non-unit: i = 0 both, 1 neither, 2 only
    // a, 3 only b.
    const Quat a = NextQuat(i % 2 == 0);
    const Quat b = NextQuat(i % 3 == 0);
    const Vec3 v = NextVec3();
    ASSERT_TRUE(SameBits(a * b, ToGlm(a) * ToGlm(b))) << "sample " << i;
    ASSERT_TRUE(SameBits(a * v, ToGlm(a) * ToGlm(v))) << "sample " << i;
  }
}

TEST_F(GlmParity, MatrixProductsAndTransforms) {
  for (int i = 0; i < kSamples; ++i) {
    const Mat4 a = NextMat4();
    const Mat4 b = NextMat4();
    const Vec3 v = NextVec3();
    const glm::mat4 product = ToGlm(a) * ToGlm(b);
    ASSERT_EQ(std::memcmp((a * b).m.data(), glm::value_ptr(product), sizeof(a.m)), 0) << "sample " << i;

    const glm::vec4 point = ToGlm(a) * glm::vec4(ToGlm(v), 1.0f);
    ASSERT_TRUE(SameBits(a.MultiplyPoint3x4(v), glm::vec3(point))) << "sample " << i;
    // Random bottom rows make w differ from 1, so the division matters. For w = 0 the expected
    // value is left undivided, and MultiplyPoint has to match that too.
    const float w = point.w != 0.0f ? point.w : 1.0f;
    ASSERT_TRUE(SameBits(a.MultiplyPoint(v), glm::vec3(point) / w)) << "sample " << i;
    // The upper 3x3 part leaves out the translation, as a direction needs.
    ASSERT_TRUE(SameBits(a.MultiplyVector(v), glm::mat3(ToGlm(a)) * ToGlm(v))) << "sample " << i;
  }
}

}  // namespace
}  // namespace lb
