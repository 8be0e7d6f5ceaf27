/*
 * Checks the bounds and the repeatability of the random numbers. The generator is shared static
 * state that carries over from test to test, so each test seeds it before drawing.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Random.h"

using engine::Random;

TEST(RandomRanges, IntegersExcludeUpperBoundFloatsReachBothEnds) {
  Random::Seed(7);
  bool sawLow = false, sawHigh = false;
  for (int i = 0; i < 10000; ++i) {
    const int v = Random::Range(0, 3);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 3);
    // Over [0, 3) the lowest draw is 0 and the highest 2; 10000 draws make missing either one
    // practically impossible.
    sawLow |= v == 0;
    sawHigh |= v == 2;
    const float f = Random::Range(1.0f, 2.0f);
    ASSERT_GE(f, 1.0f);
    ASSERT_LE(f, 2.0f);
  }
  EXPECT_TRUE(sawLow && sawHigh);
  // An empty integer range gives back its bound.
  EXPECT_EQ(Random::Range(5, 5), 5);
}

TEST(RandomRanges, SameSeedSameSequence) {
  Random::Seed(42);
  std::vector<int> a;
  for (int i = 0; i < 20; ++i) a.push_back(Random::Range(0, 1000));
  Random::Seed(42);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(Random::Range(0, 1000), a[static_cast<std::size_t>(i)]);
}

TEST(RandomRanges, RestartGoesBackToTheStartOfTheLastSeed) {
  Random::Seed(42);
  const int first = Random::Range(0, 1000000);
  const int second = Random::Range(0, 1000000);
  Random::Restart();
  EXPECT_EQ(Random::Range(0, 1000000), first);
  EXPECT_EQ(Random::Range(0, 1000000), second);
}

TEST(RandomRanges, ADrawAsideLeavesThePlayNumbersAsTheyWere) {
  Random::Seed(11);
  std::vector<int> play;
  for (int i = 0; i < 5; ++i) play.push_back(Random::Range(0, 1000000));
  Random::Seed(11);
  const int aside = Random::RangeAside(0, 1000000);
  // The aside draw equals the first play number, yet the loop below still starts at play[0]:
  // drawing aside reads the seed without advancing the main sequence.
  EXPECT_EQ(aside, play[0]) << "the same seed's numbers";
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Random::Range(0, 1000000), play[static_cast<std::size_t>(i)]) << i;
  EXPECT_EQ(Random::RangeAside(5, 5), 5);
}
