// The picture catalogue: every bitmap loaded and keyed before the first frame.
#include "display/catalogue.h"

#include <array>
#include <cstdint>

#include "core/brick_kinds.h"

namespace korvalin {

namespace {

// The codes a brick picture can have; BrickPictureFor keeps a slot for each.
constexpr int kPictureCodes = 64;

// Entries keep the order of the calls below, so moving a line changes the load order.
std::vector<CatalogueEntry> Build() {
  std::vector<CatalogueEntry> c;
  auto add = [&c](Sheet s, int slot, std::string file) {
    c.push_back({{s, slot}, std::move(file)});
  };
  // Both ends are included, and the number serves as slot and as end of the name: the digits run
  // from l0.bmp in slot 0 to l9.bmp in slot 9. Slots must stay below kMaxSlot, or Display::Index
  // would reach into the next sheet.
  auto set = [&add](Sheet s, int first, int last, const std::string& stem) {
    for (int n = first; n <= last; ++n) add(s, n, stem + std::to_string(n) + ".bmp");
  };
  add(Sheet::SurfPaddleWide, 0, "\\Textures\\palette3.bmp");
  add(Sheet::SurfPaddleNarrow, 0, "\\Textures\\palette2.bmp");
  add(Sheet::SurfBall, 0, "\\Textures\\ball6.bmp");
  add(Sheet::SurfHazard, 0, "\\Textures\\sprite6.bmp");
  add(Sheet::SurfLoading, 0, "\\Textures\\logo1.bmp");
  add(Sheet::SurfSprite8a, 0, "\\Textures\\sprite8a.bmp");
  add(Sheet::SurfSprite8b, 0, "\\Textures\\sprite8b.bmp");
  for (int n = 1; n <= 5; ++n)
    add(Sheet::SurfPlus2000, n, "\\Textures\\sprite" + std::to_string(n) + "h.bmp");
  set(Sheet::SurfDigit, 0, 9, "\\fontes\\l");
  // Slot 1 is lA.bmp and slot 26 is lZ.bmp; the stem is the digits' own.
  for (int n = 1; n <= 26; ++n)
    add(Sheet::SurfLetter, n, std::string("\\fontes\\l") + static_cast<char>('A' + n - 1) + ".bmp");
  // The two sets alternate, boom1, 2boom1, boom2 and so on; two calls of set would load them in
  // another order.
  for (int n = 1; n <= 9; ++n) {
    add(Sheet::SurfBoom, n, "\\textures\\boom" + std::to_string(n) + ".bmp");
    add(Sheet::SurfBoom2, n, "\\textures\\2boom" + std::to_string(n) + ".bmp");
  }
  set(Sheet::SurfEx, 1, 15, "\\textures\\ex");
  set(Sheet::SurfPoison, 1, 9, "\\textures\\pois");
  set(Sheet::SurfEarth, 1, 24, "\\textures\\terre");
  set(Sheet::SurfAni, 1, 6, "\\textures\\ani");
  // One file fills four slots, here and in the next loop: eight surfaces from two files.
  for (int n = 1; n <= 4; ++n) add(Sheet::SurfStar, n, "\\textures\\etoile.bmp");
  for (int n = 1; n <= 4; ++n) add(Sheet::SurfStar2, n, "\\textures\\etoile2.bmp");
  set(Sheet::SurfGear, 1, 4, "\\textures\\gear");
  set(Sheet::SurfEye, 1, 10, "\\sprites\\eye");
  set(Sheet::SurfMinus500, 1, 5, "\\Textures\\sprite");
  for (int n = 1; n <= 5; ++n)
    add(Sheet::SurfMinus1000, n, "\\Textures\\sprite" + std::to_string(n) + "b.bmp");
  add(Sheet::SurfHighScores, 0, "\\Textures\\hscore.bmp");
  set(Sheet::SurfExplose, 1, 6, "\\Textures\\explose");
  add(Sheet::SurfOptions, 0, "\\Textures\\menu1.bmp");
  add(Sheet::SurfPause, 0, "\\Textures\\pause.bmp");
  add(Sheet::SurfFrame, 0, "\\Textures\\cadre3.bmp");
  add(Sheet::SurfChargement, 0, "\\Textures\\chargement.bmp");
  // The brick pictures by code. The spare picture bri00030 has always been loaded in the gear
  // brick's place, which has none of its own; it is never drawn.
  for (int code = 1; code < kPictureCodes; ++code) {
    if (code == kGearBrick) add(Sheet::SurfBrick30, 0, "\\brique\\bri00030.bmp");
    // Codes without a kind, or whose kind names no picture, add nothing, so the SurfBrick slots
    // may have gaps.
    const BrickKind* k = FindBrickKind(code);
    if (k != nullptr && k->picture[0] != '\0')
      add(Sheet::SurfBrick, code, std::string("\\brique\\") + k->picture + ".bmp");
  }
  set(Sheet::SurfCapsuleSticky, 1, 10, "\\Textures\\b");
  set(Sheet::SurfCapsuleShrink, 1, 10, "\\Textures\\2b");
  set(Sheet::SurfCapsuleEnlarge, 1, 10, "\\Textures\\3b");
  set(Sheet::SurfCapsuleExtraBall, 1, 10, "\\Textures\\4b");
  set(Sheet::SurfCapsuleLoseBall, 1, 10, "\\Textures\\5b");
  set(Sheet::SurfCapsulePlus5000, 1, 10, "\\Textures\\6b");
  add(Sheet::SurfWin, 0, "\\Textures\\win.bmp");
  add(Sheet::SurfGameOver, 0, "\\Textures\\over.bmp");
  return c;
}

}  // namespace

// Built on the first call and kept until the program ends, so the reference stays valid.
const std::vector<CatalogueEntry>& Catalogue() {
  static const std::vector<CatalogueEntry> catalogue = Build();
  return catalogue;
}

// The list is never empty: with a null or unnamed language it holds just the common picture.
std::vector<std::string> StartPictureFiles(const Translations* language) {
  std::vector<std::string> files;
  if (language != nullptr && !language->language.empty())
    files.push_back("\\textures\\" + language->language + "\\debut.bmp");
  files.push_back("\\textures\\debut.bmp");
  return files;
}

// The answer is the code itself, used as the SurfBrick slot: 12.5 is compared with 12.0 and gives
// 0. The range test must stay ahead of the cast to int, which is undefined for NaN or values too
// large.
int BrickPictureFor(double code) {
  // Asked for every brick of every frame: a table by whole code, not a search.
  static constexpr std::array<std::uint8_t, kPictureCodes> picture = [] {
    // Starts as all zeros, so codes not filled in answer 0. As this runs at compile time, a kind
    // with a picture and a code outside 0 to 63 makes at() stop the build.
    std::array<std::uint8_t, kPictureCodes> t{};
    for (const BrickKind& k : kBrickKinds)
      if (k.picture[0] != '\0')
        t.at(static_cast<std::size_t>(k.code)) = static_cast<std::uint8_t>(k.code);
    return t;
  }();
  // Fractions, negative codes, large ones and NaN have no picture.
  if (!(code >= 0 && code < kPictureCodes) || code != static_cast<double>(static_cast<int>(code)))
    return 0;
  return picture[static_cast<std::size_t>(code)];
}

}  // namespace korvalin
