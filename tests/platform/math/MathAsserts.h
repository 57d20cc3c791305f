/*
 * Gives the math tests readable failure messages and comparisons with a tolerance. GoogleTest
 * finds the PrintTo overloads through the namespace of their argument, so they must stay in lb
 * beside the types. Near and SameRotation print through them and return an AssertionResult, meant
 * to be wrapped in EXPECT_TRUE.
 */
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "platform/math/Quat.h"
#include "platform/math/Rgba.h"
#include "platform/math/Vec3.h"

namespace lb {

inline void PrintTo(Vec3 v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ", " << v.z << ")"; }
inline void PrintTo(Vec2 v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ")"; }
inline void PrintTo(Rgba c, std::ostream* os) {
  *os << "Rgba(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}
inline void PrintTo(Quat q, std::ostream* os) {
  const Vec3 e = q.eulerAngles();
  *os << "Quat(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ") euler (" << e.x << ", " << e.y << ", " << e.z
      << ")";
}

// Each component within tolerance.
inline ::testing::AssertionResult Near(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
  // A NaN makes its comparison false, so it is reported as a failure.
  if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance &&
      std::fabs(actual.z - expected.z) <= tolerance) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << ::testing::PrintToString(actual) << " is not within " << tolerance << " of "
                                       << ::testing::PrintToString(expected);
}

// The same rotation (q and -q count as one) within a tolerance in degrees.
inline ::testing::AssertionResult SameRotation(Quat actual, Quat expected, double degrees = 0.01) {
  // Doubles and normalised inputs, so float rounding does not swamp small angles.
  const auto dot4 = [](Quat a, Quat b) {
    return double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z + double(a.w) * b.w;
  };
  // Dividing by both lengths gives the cosine of half the angle between the rotations, also for
  // inputs that are not unit length.
  const double dot = dot4(actual, expected) / std::sqrt(dot4(actual, actual) * dot4(expected, expected));
  // fabs makes q and -q equal, and fmin keeps rounding from pushing acos past 1. A dot of 0.7071
  // gives 45 degrees, doubled to 90.
  const double apart = 2.0 * std::acos(std::fmin(std::fabs(dot), 1.0)) * 57.29577951308232;
  if (apart <= degrees) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << ::testing::PrintToString(actual) << " is " << apart << " degrees from "
                                       << ::testing::PrintToString(expected);
}

}  // namespace lb
