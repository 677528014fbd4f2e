/*
 * Narrows numbers to the fixed-width fields by testing the wider result first and throwing
 * GameError where the value would not fit.
 */
#include "core/types.h"

#include <cfenv>
#include <cmath>
#include <limits>

namespace korvalin {

std::int16_t Add16(std::int16_t a, std::int32_t b, const char* what) {
  // The sum is held in 32 bits, so 32767 + 1 is 32768 here and throws rather than wrapping to
  // -32768.
  const std::int32_t r = std::int32_t{a} + b;
  if (r < std::numeric_limits<std::int16_t>::min() || r > std::numeric_limits<std::int16_t>::max())
    throw GameError(std::string("overflow of ") + what);
  return static_cast<std::int16_t>(r);
}

std::int32_t Add32(std::int32_t a, std::int64_t b, const char* what) {
  const std::int64_t r = std::int64_t{a} + b;
  if (r < std::numeric_limits<std::int32_t>::min() || r > std::numeric_limits<std::int32_t>::max())
    throw GameError(std::string("overflow of ") + what);
  return static_cast<std::int32_t>(r);
}

std::int32_t RoundHalfEven(double v) {
  // Tested before the cast, which is undefined out of range. 2147483647.5 would round up to
  // 2147483648 and is refused; -2147483648.5 rounds to the even -2147483648 and passes.
  if (!std::isfinite(v) || v >= 2147483647.5 || v < -2147483648.5)
    throw GameError("number out of range for a pixel position");
  // nearbyint follows the current rounding mode, which is round-to-nearest-even by default.
  return static_cast<std::int32_t>(std::nearbyint(v));
}

std::string NumberText(std::int64_t v) {
  return v < 0 ? std::to_string(v) : " " + std::to_string(v);
}

}  // namespace korvalin
