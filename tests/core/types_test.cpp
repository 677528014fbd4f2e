/*
 * Checks number helpers: rounding that sends halves to the even neighbour, text that keeps a
 * column for the sign, and sums that throw GameError instead of wrapping.
 */
#include <gtest/gtest.h>

#include "core/types.h"

namespace korvalin {
namespace {

TEST(Numbers, RoundHalfEvenAndNumberText) {
  EXPECT_EQ(RoundHalfEven(10.5), 10);
  EXPECT_EQ(RoundHalfEven(11.5), 12);
  EXPECT_EQ(RoundHalfEven(-2.5), -2);
  EXPECT_EQ(RoundHalfEven(62.5), 62);
  EXPECT_EQ(RoundHalfEven(10.51), 11);
  EXPECT_THROW(RoundHalfEven(1e12), GameError);
  EXPECT_EQ(NumberText(1200), " 1200");
  EXPECT_EQ(NumberText(0), " 0");
  EXPECT_EQ(NumberText(-5), "-5");
}

TEST(Numbers, SixteenBitFieldsOverflowIntoAFailure) {
  EXPECT_EQ(Add16(32766, 1, "Lives"), 32767);
  EXPECT_THROW(Add16(32767, 1, "Lives"), GameError);
  // The sum, 2147484000, is 353 past the 32-bit maximum.
  EXPECT_THROW(Add32(2147483000, 1000, "Score"), GameError);
}

}  // namespace
}  // namespace korvalin
