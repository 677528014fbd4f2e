#include "editor/brick_kinds.h"

#include "data/level_parse.h"
#include "display/catalogue.h"
#include "editor/level_document.h"

namespace korvalin {

namespace {

struct Row {
  int code;
  const char* name;
  const char* capsule;
};

// The names follow the pictures: a jewel marks a capsule brick; the capsules are named as the
// options screen's legend names them.
constexpr Row kRows[] = {
    {1, "Capsule turquoise", "Balle collante"},
    {2, "Capsule azur", "Palette rétrécie"},
    {3, "Capsule indigo", "Palette agrandie"},
    {4, "Capsule framboise", "Extra balle"},
    {5, "Capsule olive", "1 Balle en moins"},
    {6, "Capsule ambre", "-  500 points"},
    {7, "Capsule corail", "- 1000 points"},
    {8, "Capsule mauve", "+  5000 points"},
    {9, "Capsule verte", "+ 2000 points"},
    {10, "Capsule cuivre", "- 10000 points"},
    {11, "Capsule ardoise", "+ 10000 points"},
    {14, "Capsule rose", "Œil"},
    {12, "Brique rouge", ""},
    {15, "Brique orange", ""},
    {16, "Brique jaune", ""},
    {17, "Brique verte", ""},
    {18, "Brique cyan", ""},
    {19, "Brique bleue", ""},
    {21, "Brique violette", ""},
    {24, "Brique blanche", ""},
    {13, "Engrenage", ""},
    {20, "Lettre", ""},
    {22, "Deux coups", ""},
    {23, "Trois coups", ""},
    {26, "Invisible", ""},
    {32, "Deux coups, entamée", ""},
    {36, "Trois coups, entamée", ""},
    {37, "Trois coups, fendue", ""},
};

std::vector<BrickKind> MakeKinds() {
  std::vector<BrickKind> kinds;
  for (const Row& r : kRows) {
    BrickKind k;
    k.code = r.code;
    k.name = r.name;
    k.capsule = r.capsule;
    k.points = PointsOverLife(r.code);
    k.dropsCapsule = r.capsule[0] != '\0';
    if (r.code == 13) {
      k.picture = SpriteRef{Sheet::SurfGear, 1};
    } else if (const int slot = BrickPictureFor(r.code); slot != 0) {
      k.picture = SpriteRef{Sheet::SurfBrick, slot};
    }
    kinds.push_back(k);
  }
  return kinds;
}

}  // namespace

const std::vector<BrickKind>& BrickKinds() {
  static const std::vector<BrickKind> kinds = MakeKinds();
  return kinds;
}

const BrickKind* FindBrickKind(double code) {
  for (const BrickKind& k : BrickKinds())
    if (k.code == code) return &k;
  return nullptr;
}

std::string BrickKindName(double code) {
  if (const BrickKind* k = FindBrickKind(code)) return k->name;
  return "Code " + NumberText(code);
}

}  // namespace korvalin
