/*
 * Checks that colour blending treats alpha like the other channels and that equality allows for
 * rounding.
 */
#include "platform/math/Rgba.h"

#include <gtest/gtest.h>

#include "MathAsserts.h"

namespace lb {
namespace {

TEST(Rgba, LerpBlendsAllChannelsAndClamps) {
  EXPECT_EQ(Rgba::Lerp(Rgba::black, Rgba::white, 0.5f), (Rgba{0.5f, 0.5f, 0.5f, 1}));
  EXPECT_EQ(Rgba::Lerp(Rgba::clear, Rgba::red, 0.25f), (Rgba{0.25f, 0, 0, 0.25f}));
  // A t of 4 is held to 1, so the end colour comes back.
  EXPECT_EQ(Rgba::Lerp(Rgba::blue, Rgba::green, 4), Rgba::green);
}

TEST(Rgba, EqualityToleratesRounding) {
  EXPECT_EQ(Rgba::gray, (Rgba{0.5f + 5e-6f, 0.5f, 0.5f, 1}));
  EXPECT_NE(Rgba::gray, (Rgba{0.5f, 0.5f, 0.5f, 0.99f}));
  EXPECT_EQ((Rgba{1, 0, 0}), Rgba::red);  // alpha defaults to opaque
}

}  // namespace
}  // namespace lb
