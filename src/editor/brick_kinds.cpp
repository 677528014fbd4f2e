/*
 * Turns the game's brick table into the palette's rows, once, on the first call; later lookups
 * search that same list. The rows keep their untranslated text, and BrickKindName translates a
 * name at the moment it is asked for.
 */
#include "editor/brick_kinds.h"

#include <array>

#include "core/brick_kinds.h"
#include "core/tr.h"
#include "display/catalogue.h"
#include "editor/level_document.h"

namespace korvalin {

namespace {

// The capsules as the options screen's legend names them.
constexpr std::array<const char*, kCapsuleKinds> kCapsuleTitles = {
    N_("Œil"),
    N_("+ 10000 points"),
    N_("- 10000 points"),
    N_("+ 2000 points"),
    N_("+  5000 points"),
    N_("- 1000 points"),
    N_("-  500 points"),
    N_("1 Balle en moins"),
    N_("Extra balle"),
    N_("Palette agrandie"),
    N_("Palette rétrécie"),
    N_("Balle collante"),
};

std::vector<PaletteKind> MakeKinds() {
  std::vector<PaletteKind> kinds;
  for (const BrickKind& b : kBrickKinds) {
    PaletteKind k;
    k.code = b.code;
    k.name = b.name;
    k.dropsCapsule = b.capsule != CapsuleKind::Count;
    // Count marks a brick without a capsule, so it must not reach the title array as an index.
    if (k.dropsCapsule) k.capsule = kCapsuleTitles[static_cast<int>(b.capsule)];
    k.points = PointsOverLife(b.code);
    if (b.code == kGearBrick) {
      k.picture = SpriteRef{Sheet::SurfGear, 1};
    } else if (const int slot = BrickPictureFor(b.code); slot != 0) {
      // Slot 0 stands for no picture and leaves the optional empty.
      k.picture = SpriteRef{Sheet::SurfBrick, slot};
    }
    kinds.push_back(k);
  }
  return kinds;
}

}  // namespace

const std::vector<PaletteKind>& PaletteKinds() {
  // Built once and not changed afterwards, so the row pointers FindPaletteKind hands out stay
  // valid.
  static const std::vector<PaletteKind> kinds = MakeKinds();
  return kinds;
}

// Codes are compared as doubles: 12.5 matches no row, as the table's codes are whole numbers.
const PaletteKind* FindPaletteKind(double code) {
  for (const PaletteKind& k : PaletteKinds())
    if (k.code == code) return &k;
  return nullptr;
}

std::string BrickKindName(double code) {
  if (const PaletteKind* k = FindPaletteKind(code)) return Tr(k->name);
  return Tr("Code ") + NumberText(code);
}

}  // namespace korvalin
