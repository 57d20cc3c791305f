#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/log/Problems.h"

namespace {

using lb::Problems;
using lb::Result;
using lb::Status;

TEST(Status, ReadsLikeAResultWithoutAValue) {
  const Status done;
  EXPECT_TRUE(done.ok());
  EXPECT_TRUE(done.problems().empty());
  EXPECT_EQ(done.error(), "");

  Problems two("cannot write 'a'");
  two.Add("cannot sync folder 'b'");
  const Status failed = two;
  EXPECT_FALSE(failed.ok());
  EXPECT_FALSE(static_cast<bool>(failed));
  EXPECT_EQ(failed.problems().size(), 2u);
  EXPECT_EQ(failed.error(), "cannot write 'a'\ncannot sync folder 'b'");
}

// A chain of parts stops at the first that cannot be made and passes its reason on unchanged;
// what was made before it stays in place.
TEST(Status, TakeMovesWhatWasMadeOrPassesOnWhyNot) {
  auto make = [](bool works, int value) -> Result<std::unique_ptr<int>> {
    if (!works) return Problems("part " + std::to_string(value) + " refused");
    return std::make_unique<int>(value);
  };
  std::unique_ptr<int> first, second, third;
  Status made = lb::Take(make(true, 1), first);
  if (made) made = lb::Take(make(false, 2), second);
  if (made) made = lb::Take(make(true, 3), third);

  EXPECT_EQ(made.error(), "part 2 refused");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(*first, 1);
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(third, nullptr);
}

}  // namespace
