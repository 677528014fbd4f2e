// Every brick kind the game knows, in one table: its code in a level file, its name, its
// picture, what a strike earns, how many strikes break it, what a strike that leaves it
// standing turns it into and the capsule it releases. The hit rules, the level reader, the
// picture catalogue, the editor's palette and the level checker all read it.
#pragma once

#include <cstdint>
#include <iterator>

#include "core/capsule_kind.h"
#include "core/tr.h"

namespace korvalin {

struct BrickKind {
  int code = 0;
  const char* name =
      "";  // the editor's name, French (N_): "Brique rouge", "Engrenage", "Lettre"...
  const char* picture = "";  // its picture in the brique folder, "" when it has none of its own
  std::int32_t points = 0;   // what one strike earns
  int strikes = 1;           // the strikes that break it; 0: it never breaks
  int next = 0;              // the code a strike turns it into when it stands; 0: it breaks
  CapsuleKind capsule = CapsuleKind::Count;  // released by a strike from below; Count: none
};

inline constexpr int kGearBrick = 13;    // pushed by the ball, never broken; drawn in 4 frames
inline constexpr int kLetterBrick = 20;  // shows its letter once broken, and explodes
inline constexpr int kHiddenBrick = 26;  // never drawn, still struck

// In the palette's order: the capsule bricks, the plain colours, then the special bricks.
// A code missing here is still a brick: one strike breaks it for its code in points, and it
// is never drawn.
inline constexpr BrickKind kBrickKinds[] = {
    {1, N_("Capsule turquoise"), "bri00000", 1, 1, 0, CapsuleKind::StickyBall},
    {2, N_("Capsule azur"), "bri00014", 2, 1, 0, CapsuleKind::ShrinkPaddle},
    {3, N_("Capsule indigo"), "bri00016", 3, 1, 0, CapsuleKind::EnlargePaddle},
    {4, N_("Capsule framboise"), "bri00002", 4, 1, 0, CapsuleKind::ExtraBall},
    {5, N_("Capsule olive"), "bri00024", 5, 1, 0, CapsuleKind::LoseBall},
    {6, N_("Capsule ambre"), "bri00025", 6, 1, 0, CapsuleKind::Minus500},
    {7, N_("Capsule corail"), "bri00004", 7, 1, 0, CapsuleKind::Minus1000},
    {8, N_("Capsule mauve"), "bri00006", 8, 1, 0, CapsuleKind::Plus5000},
    {9, N_("Capsule verte"), "bri00008", 9, 1, 0, CapsuleKind::Plus2000},
    {10, N_("Capsule cuivre"), "bri00010", 10, 1, 0, CapsuleKind::Minus10000},
    {11, N_("Capsule ardoise"), "bri00012", 11, 1, 0, CapsuleKind::Plus10000},
    {14, N_("Capsule rose"), "bri00005", 14, 1, 0, CapsuleKind::Eye},
    {12, N_("Brique rouge"), "bri00003", 12, 1, 0},
    {15, N_("Brique orange"), "bri00007", 15, 1, 0},
    {16, N_("Brique jaune"), "bri00009", 16, 1, 0},
    {17, N_("Brique verte"), "bri00011", 17, 1, 0},
    {18, N_("Brique cyan"), "bri00013", 18, 1, 0},
    {19, N_("Brique bleue"), "bri00015", 19, 1, 0},
    {21, N_("Brique violette"), "bri00018", 21, 1, 0},
    {24, N_("Brique blanche"), "bri00021", 24, 1, 0},
    {kGearBrick, N_("Engrenage"), "", 0, 0, 0},
    {kLetterBrick, N_("Lettre"), "bri00017", 20, 1, 0},
    {22, N_("Deux coups"), "bri00019", 11, 2, 32},
    {23, N_("Trois coups"), "bri00020", 7, 3, 36},
    {kHiddenBrick, N_("Invisible"), "", 26, 1, 0},
    {32, N_("Deux coups, entamée"), "bri00b19", 11, 1, 0},
    {36, N_("Trois coups, entamée"), "bri00b20", 9, 2, 37},
    {37, N_("Trois coups, fendue"), "bri00c20", 7, 1, 0},
};

// The row of a code, nothing for a code outside the table (fractions included).
constexpr const BrickKind* FindBrickKind(double code) {
  for (const BrickKind& k : kBrickKinds)
    if (k.code == code) return &k;
  return nullptr;
}

// What one strike on a brick of this code earns: its row's points, else the code rounded to
// whole points. A GameError when that cannot be counted in the score's 32 bits' reach.
std::int64_t StrikePoints(double code);

// The points every strike of a brick earns together, which is what the level total counts:
// nothing for a gear brick, the remaining strikes for a brick that starts half broken.
double PointsOverLife(double code);

// The same counted strike by strike as the score counts them, from nothing: a GameError when
// a strike would take the score past its 32-bit limit, which stops the game.
std::int64_t EarnedOverLife(double code);

namespace brick_kinds_detail {
constexpr bool TableHolds() {
  int capsules[kCapsuleKinds] = {};
  for (const BrickKind& k : kBrickKinds) {
    int same = 0;
    for (const BrickKind& o : kBrickKinds) same += o.code == k.code;
    if (same != 1 || k.code <= 0) return false;
    if (k.capsule != CapsuleKind::Count) ++capsules[static_cast<int>(k.capsule)];
    // A standing brick's next kind takes one strike less; a breaking one takes one strike.
    if (k.next == 0 && k.strikes != (k.code == kGearBrick ? 0 : 1)) return false;
    if (k.next != 0) {
      // By index, not by pointer: the sanitizer build's compiler will not compare pointers here.
      int next = -1;
      for (std::size_t i = 0; i < std::size(kBrickKinds); ++i)
        if (kBrickKinds[i].code == k.next) next = static_cast<int>(i);
      if (next < 0 || kBrickKinds[next].strikes != k.strikes - 1) return false;
    }
  }
  for (int c : capsules)
    if (c != 1) return false;
  return true;
}
}  // namespace brick_kinds_detail
static_assert(brick_kinds_detail::TableHolds(),
              "brick kinds: a code twice, a strike count that does not follow its next kind, "
              "or a capsule released by no brick or by two");

}  // namespace korvalin
