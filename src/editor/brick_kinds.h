// The editor's palette: every brick kind of the game's table (core/brick_kinds.h) with what the
// palette shows of it: the points the level total counts for it, the capsule it drops and the
// picture it is drawn with.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "display/display.h"

namespace korvalin {

struct PaletteKind {
  int code = 0;
  const char* name =
      "";  // French, shown with Tr: "Brique rouge", "Engrenage", "Lettre", "Deux coups"...
  const char* capsule = "";  // the capsule it drops when struck from below, "" for none
  double points = 0;         // what the level total counts for it
  bool dropsCapsule = false;
  // The catalogue picture the game draws it with (the first gear frame for the gear brick);
  // nothing for a brick the game never draws.
  std::optional<SpriteRef> picture;
};

// In the table's order: the capsule bricks, the plain colours, then the special bricks.
const std::vector<PaletteKind>& PaletteKinds();
// The row of a code, nothing for a code outside the table.
const PaletteKind* FindPaletteKind(double code);
// The name of any code in the player's language: the table's, or "Code N" for one outside it.
std::string BrickKindName(double code);

}  // namespace korvalin
