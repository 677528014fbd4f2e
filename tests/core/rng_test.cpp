// The generator's numbers are the standard 64-bit Mersenne Twister's, and its state text is the
// same whichever standard library built the game, so a replay plays alike everywhere.
#include "core/rng.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

namespace korvalin {
namespace {

TEST(Rng, DrawsTheStandardTwistersNumbersAndKeepsThemThroughItsStateText) {
  for (std::uint64_t seed : {std::uint64_t{1}, std::uint64_t{5489}, ~std::uint64_t{0}}) {
    SCOPED_TRACE(seed);
    std::mt19937_64 standard(seed);
    Twister64 ours(seed);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(ours(), standard());
#ifdef __GLIBCXX__
    std::ostringstream theirs, mine;
    theirs << standard;
    mine << ours;
    EXPECT_EQ(mine.str(), theirs.str());  // the text recorded replays hold
#endif
  }
  Rng a(77);
  for (int i = 0; i < 500; ++i) a.Next();
  Rng b;
  ASSERT_TRUE(b.SetState(a.State()));
  EXPECT_EQ(b.Draws(), 500u);
  for (int i = 0; i < 700; ++i) ASSERT_EQ(b.Next(), a.Next());
}

TEST(Rng, RefusesAStateThatIsNotOneAndStaysAsItWas) {
  Rng r(3);
  r.Next();
  const std::string before = r.State();
  std::string tooFar;  // whole words, but the position past the last of them
  for (std::size_t i = 0; i < Twister64::kWords; ++i) tooFar += "1 ";
  tooFar += "313 0";
  for (const std::string& bad : {std::string{}, std::string("1 2 3"), tooFar}) {
    EXPECT_FALSE(r.SetState(bad)) << bad.substr(0, 20);
    EXPECT_EQ(r.State(), before);
  }
}

}  // namespace
}  // namespace korvalin
