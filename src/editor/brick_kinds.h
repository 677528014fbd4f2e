// Every brick kind the game knows, for the editor's palette: its code, a French name, the points
// the level total counts for it, whether it drops a capsule and the picture it is drawn with.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "display/display.h"

namespace korvalin {

struct BrickKind {
  int code = 0;
  const char* name = "";     // "Brique rouge", "Engrenage", "Lettre", "Deux coups"...
  const char* capsule = "";  // the capsule it drops when struck from below, "" for none
  double points = 0;         // what the level total counts for it
  bool dropsCapsule = false;
  // The catalogue picture the game draws it with (the first gear frame for the gear brick);
  // nothing for a brick the game never draws.
  std::optional<SpriteRef> picture;
};

// In palette order: the capsule bricks, the plain colours, then the special bricks.
const std::vector<BrickKind>& BrickKinds();
// The row of a code, nothing for a code outside the table.
const BrickKind* FindBrickKind(double code);
// The name of any code: the table's, or "Code N" for one outside it.
std::string BrickKindName(double code);

}  // namespace korvalin
