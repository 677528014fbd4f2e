/*
 * Values a brick by following its table row's next codes, as a plain sum or through the score's
 * checked 32-bit addition.
 */
#include "core/brick_kinds.h"

#include <cmath>

#include "core/types.h"

namespace korvalin {

std::int64_t StrikePoints(double code) {
  if (const BrickKind* k = FindBrickKind(code)) return k->points;
  // A strike earns whole points, so a fractional code counts as its rounded value.
  const double r = std::nearbyint(code);
  // NaN and infinity stop here too, before the integer cast, which would be undefined for them.
  if (!std::isfinite(r) || std::fabs(r) > 4.0e9) throw GameError("overflow of LevelPoints");
  return static_cast<std::int64_t>(r);
}

double PointsOverLife(double code) {
  const BrickKind* k = FindBrickKind(code);
  if (k == nullptr) return std::nearbyint(code);
  double total = 0;
  // Code 23 passes through 36 and 37: 7 + 9 + 7 = 23.
  for (; k != nullptr; k = k->next != 0 ? FindBrickKind(k->next) : nullptr) total += k->points;
  return total;
}

std::int64_t EarnedOverLife(double code) {
  if (code == kGearBrick) return 0;
  std::int32_t score = 0;
  for (double c = code;;) {
    score = Add32(score, StrikePoints(c), "LevelPoints");
    const BrickKind* k = FindBrickKind(c);
    // A code outside the table has no next kind, so one strike ends it.
    if (k == nullptr || k->next == 0) return score;
    c = k->next;
  }
}

}  // namespace korvalin
