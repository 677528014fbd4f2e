/*
 * Looks up a capsule kind's name in a table indexed by its enum value.
 */
#include "core/capsule_kind.h"

#include <iterator>

namespace korvalin {

namespace {
constexpr const char* kCapsuleNames[] = {
    "Eye",      "Plus10000", "Minus10000", "Plus2000",      "Plus5000",     "Minus1000",
    "Minus500", "LoseBall",  "ExtraBall",  "EnlargePaddle", "ShrinkPaddle", "StickyBall"};
// This catches a missing name, not two swapped ones.
static_assert(std::size(kCapsuleNames) == kCapsuleKinds);
}  // namespace

const char* CapsuleKindName(CapsuleKind k) {
  return kCapsuleNames[static_cast<int>(k)];
}

}  // namespace korvalin
