// The capsule kinds, in the order the capsule step handles them. A brick kind names the capsule
// it releases, so the kinds sit here, below the level reader and the rules.
#pragma once

#include <cstdint>

namespace korvalin {

enum class CapsuleKind : std::uint8_t {
  Eye,
  Plus10000,
  Minus10000,
  Plus2000,
  Plus5000,
  Minus1000,
  Minus500,
  LoseBall,
  ExtraBall,
  EnlargePaddle,
  ShrinkPaddle,
  StickyBall,
  Count
};
inline constexpr int kCapsuleKinds = static_cast<int>(CapsuleKind::Count);
// "Eye", "Plus10000"... as the simulator's dump and scripts name them.
const char* CapsuleKindName(CapsuleKind k);

}  // namespace korvalin
