#include "RateLimiter.h"

#include <gtest/gtest.h>

namespace score {
namespace {

TEST(RateLimiterTest, RefillsAtItsRateUpToItsBurst) {
  RateLimiter limiter(2.0, 3.0);  // two a second, three at once
  const auto start = RateLimiter::Clock::now();
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(limiter.Allow("a", start)) << i;
  EXPECT_FALSE(limiter.Allow("a", start));
  EXPECT_TRUE(limiter.Allow("b", start));  // each key has its own bucket
  EXPECT_TRUE(limiter.Allow("a", start + std::chrono::milliseconds(500)));
  EXPECT_FALSE(limiter.Allow("a", start + std::chrono::milliseconds(500)));
  // A long pause fills the bucket no further than the burst.
  const auto later = start + std::chrono::seconds(60);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(limiter.Allow("a", later)) << i;
  EXPECT_FALSE(limiter.Allow("a", later));
}

}  // namespace
}  // namespace score
