/*
 * Checks that a seed fixes the sequence of a shared random generator and that drawn values respect
 * their bounds.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/random/Random.h"

namespace {

using lb::Random;

std::vector<float> Draw(std::uint32_t seed) {
  Random::InitState(seed);
  std::vector<float> values;
  for (int i = 0; i < 8; ++i) {
    // Mixes whole and fractional draws, so both kinds must advance the shared state repeatably.
    values.push_back(static_cast<float>(Random::Range(0, 100)));
    values.push_back(Random::Range(-1.0f, 1.0f));
  }
  return values;
}

TEST(Random, ASeedReplaysTheSameSequence) {
  EXPECT_EQ(Draw(7), Draw(7));
  EXPECT_NE(Draw(7), Draw(8));
}

TEST(Random, RangesStayInsideTheirBounds) {
  Random::InitState(1);
  for (int i = 0; i < 2000; ++i) {
    const int whole = Random::Range(2, 5);
    EXPECT_GE(whole, 2);
    EXPECT_LT(whole, 5);
    // The int overload excludes its upper bound, while the float overload may return it.
    const float part = Random::Range(2.0f, 5.0f);
    EXPECT_GE(part, 2.0f);
    EXPECT_LE(part, 5.0f);
    EXPECT_LE(Random::insideUnitSphere().sqrMagnitude(), 1.0f);
  }
  EXPECT_EQ(Random::Range(3, 3), 3);  // an empty range gives its start
  EXPECT_EQ(Random::Range(4, 1), 4);
}

}  // namespace
