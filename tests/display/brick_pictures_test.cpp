/*
 * Checks which brick codes have a picture: a drawn code gives back its own number, and 0 stands
 * for no picture.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "display/catalogue.h"

namespace korvalin {
namespace {

TEST(BrickPictures, EveryDrawnCodeHasItsOwnPictureAndNoOtherCodeHasOne) {
  for (int code : {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 14,
                   15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 32, 36, 37})
    EXPECT_EQ(BrickPictureFor(code), code) << code;
  // Codes are doubles, so near misses matter: cutting off the fraction would turn 36.01 into 36
  // and 5.5 into 5, both drawn codes. 1e300, NaN and infinity fit no int at all, so they must be
  // turned away before any conversion.
  const double none[] = {0,
                         13,
                         25,
                         30,
                         31,
                         33,
                         35,
                         38,
                         63,
                         64,
                         -1,
                         5.5,
                         1e300,
                         -0.5,
                         36.01,
                         1e-9,
                         std::numeric_limits<double>::quiet_NaN(),
                         std::numeric_limits<double>::infinity()};
  for (double code : none) EXPECT_EQ(BrickPictureFor(code), 0) << code;
}

}  // namespace
}  // namespace korvalin
