/*
 * Checks the engine's seeded random source. Some tests compare sequences drawn from equal and
 * different seeds, through one object or the engine's shared generator. The others fix a seed and
 * test the bounds of the int and float ranges, so the random-looking checks give the same result
 * on each run.
 */
#include <algorithm>
#include <climits>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Random.h"

namespace {

using engine::Random;

// Mixes the three kinds of draw, so a replay must also match across changes of kind. Ints below
// 1000 in size convert to float exactly, so comparing with == is sound.
std::vector<float> Draws(Random& random) {
  std::vector<float> out;
  for (int i = 0; i < 50; ++i) {
    out.push_back(static_cast<float>(random.Range(-1000, 1000)));
    out.push_back(random.Range(0.0f, 10.0f));
    out.push_back(random.Value());
  }
  return out;
}

TEST(RandomTest, ASeedReplaysItsSequence) {
  Random first(42);
  Random second(42);
  const auto sequence = Draws(first);
  EXPECT_EQ(Draws(second), sequence);

  first.Seed(42);
  EXPECT_EQ(Draws(first), sequence);

  Random other(43);
  EXPECT_NE(Draws(other), sequence);

  // A fresh engine is seeded the same way every time, so runs replay.
  engine::Engine::Reset();
  const int a = engine::random().Range(0, 1 << 30);
  engine::Engine::Reset();
  EXPECT_EQ(engine::random().Range(0, 1 << 30), a);
  // Leaves the next test an engine from which nothing has been drawn.
  engine::Engine::Reset();
}

TEST(RandomTest, IntRangeCoversMinUpToButExcludingMax) {
  const struct { int min, max; } cases[] = {{0, 3}, {-2, 2}, {10, 11}, {-7, -4}};
  Random random(7);
  for (const auto& [min, max] : cases) {
    std::set<int> seen;
    // With at most four values per case, 2000 draws make a missed one practically impossible.
    for (int i = 0; i < 2000; ++i) seen.insert(random.Range(min, max));
    std::set<int> expected;
    for (int v = min; v < max; ++v) expected.insert(v);
    EXPECT_EQ(seen, expected) << "Range(" << min << ", " << max << ")";
  }
}

TEST(RandomTest, EmptyOrReversedIntRangeGivesMin) {
  Random random(7);
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(random.Range(5, 5), 5);
    EXPECT_EQ(random.Range(5, 2), 5);
  }
}

// INT_MAX - INT_MIN is 4294967295, too wide for an int.
TEST(RandomTest, FullIntRangeDoesNotOverflow) {
  Random random(11);
  bool negative = false;
  bool positive = false;
  for (int i = 0; i < 1000; ++i) {
    const int v = random.Range(INT_MIN, INT_MAX);
    EXPECT_LT(v, INT_MAX);
    negative |= v < 0;
    positive |= v > 0;
  }
  EXPECT_TRUE(negative);
  EXPECT_TRUE(positive);
}

TEST(RandomTest, FloatRangeStaysWithinBothEnds) {
  Random random(3);
  float low = 10.0f;
  float high = -10.0f;
  for (int i = 0; i < 20000; ++i) {
    const float v = random.Range(-1.5f, 2.5f);
    ASSERT_GE(v, -1.5f);
    ASSERT_LE(v, 2.5f);
    low = std::min(low, v);
    high = std::max(high, v);
    const float unit = random.Value();
    ASSERT_GE(unit, 0.0f);
    ASSERT_LE(unit, 1.0f);
  }
  // The 0.05 margin is 1/80 of the span, so about 250 of 20000 draws should land in it.
  EXPECT_LT(low, -1.45f);  // spread over the whole span
  EXPECT_GT(high, 2.45f);
  EXPECT_EQ(random.Range(3.0f, 3.0f), 3.0f);
}

}  // namespace
