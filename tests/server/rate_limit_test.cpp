#include "server/rate_limit.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace korvalin::server {
namespace {

TEST(RateLimit, CountsOverASlidingMinuteAndSaysWhenTheOldestLeaves) {
  RateLimit limit(3);
  EXPECT_EQ(limit.Take("k", 0), 0);
  EXPECT_EQ(limit.Take("k", 10'000), 0);
  EXPECT_EQ(limit.Take("k", 20'000), 0);
  // The fourth waits for the request made at 0 to leave the window at 60 s, rounded up.
  EXPECT_EQ(limit.Take("k", 30'000), 30);
  EXPECT_EQ(limit.Take("k", 59'001), 1);
  // A refused request does not count: at 60 s exactly one place is free, and only one.
  EXPECT_EQ(limit.Take("k", 60'000), 0);
  EXPECT_EQ(limit.Take("k", 60'000), 10);
  // Others have their own windows.
  EXPECT_EQ(limit.Take("other", 60'000), 0);
}

TEST(RateLimit, ZeroLetsEverythingThrough) {
  RateLimit limit(0);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(limit.Take("k", 5), 0);
  EXPECT_EQ(limit.Tracked(), 0u);
}

TEST(RateLimit, AClockSteppingBackNeverAsksForMoreThanAMinute) {
  RateLimit limit(1);
  EXPECT_EQ(limit.Take("k", 100'000), 0);
  EXPECT_EQ(limit.Take("k", 10'000), 60);
}

TEST(RateLimit, ForgetsQuietCallersAndStaysBoundedUnderAFloodOfNewOnes) {
  RateLimit limit(5, 100);
  EXPECT_EQ(limit.Take("player", 0), 0);
  for (int i = 0; i < 10'000; ++i) limit.Take("addr" + std::to_string(i), 1'000 + i / 100);
  EXPECT_EQ(limit.Tracked(), 100u);
  // Full: a newcomer waits until the first remembered caller may be forgotten (60 s after 0)...
  EXPECT_EQ(limit.Take("newcomer", 30'000), 30);
  // ...while those already remembered keep their own count, never lifted by the flood.
  for (int i = 1; i < 5; ++i) EXPECT_EQ(limit.Take("player", 30'000), 0);
  EXPECT_GT(limit.Take("player", 30'000), 0);
  // Once the flood has been quiet for a minute, its windows are forgotten.
  EXPECT_EQ(limit.Take("newcomer", 200'000), 0);
  EXPECT_EQ(limit.Tracked(), 1u);
}

TEST(RateLimit, CountsEveryRequestOnceFromManyThreads) {
  RateLimit limit(1000);
  std::vector<std::thread> threads;
  std::vector<int> passed(4, 0);
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 500; ++i)
        if (limit.Take("k", 1'000) == 0) ++passed[t];
    });
  for (auto& th : threads) th.join();
  EXPECT_EQ(passed[0] + passed[1] + passed[2] + passed[3], 1000);
}

}  // namespace
}  // namespace korvalin::server
