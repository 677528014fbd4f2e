// The picture catalogue: every bitmap loaded and keyed before the first frame.
#include "display/catalogue.h"

#include <array>
#include <cstdint>

#include "shell/game.h"

namespace korvalin {

namespace {

// Brick codes and the file of their picture, in the order the bricks are loaded.
struct BrickFile {
  int code;
  const char* file;
};
constexpr BrickFile kBrickFiles[] = {
    {1, "bri00000"},  {2, "bri00014"},  {3, "bri00016"},  {4, "bri00002"},  {5, "bri00024"},
    {6, "bri00025"},  {7, "bri00004"},  {8, "bri00006"},  {9, "bri00008"},  {10, "bri00010"},
    {11, "bri00012"}, {12, "bri00003"}, {30, "bri00030"}, {14, "bri00005"}, {15, "bri00007"},
    {16, "bri00009"}, {17, "bri00011"}, {18, "bri00013"}, {19, "bri00015"}, {20, "bri00017"},
    {21, "bri00018"}, {22, "bri00019"}, {23, "bri00020"}, {24, "bri00021"}, {32, "bri00b19"},
    {36, "bri00b20"}, {37, "bri00c20"},
};

std::vector<CatalogueEntry> Build() {
  std::vector<CatalogueEntry> c;
  auto add = [&c](Sheet s, int slot, std::string file) {
    c.push_back({{s, slot}, std::move(file)});
  };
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
  for (int n = 1; n <= 26; ++n)
    add(Sheet::SurfLetter, n, std::string("\\fontes\\l") + static_cast<char>('A' + n - 1) + ".bmp");
  for (int n = 1; n <= 9; ++n) {
    add(Sheet::SurfBoom, n, "\\textures\\boom" + std::to_string(n) + ".bmp");
    add(Sheet::SurfBoom2, n, "\\textures\\2boom" + std::to_string(n) + ".bmp");
  }
  set(Sheet::SurfEx, 1, 15, "\\textures\\ex");
  set(Sheet::SurfPoison, 1, 9, "\\textures\\pois");
  set(Sheet::SurfEarth, 1, 24, "\\textures\\terre");
  set(Sheet::SurfAni, 1, 6, "\\textures\\ani");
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
  for (const BrickFile& b : kBrickFiles) {
    const std::string file = std::string("\\brique\\") + b.file + ".bmp";
    if (b.code == 30) {
      add(Sheet::SurfBrick30, 0, file);
    } else {
      add(Sheet::SurfBrick, b.code, file);
    }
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

const std::vector<CatalogueEntry>& Catalogue() {
  static const std::vector<CatalogueEntry> catalogue = Build();
  return catalogue;
}

int BrickPictureFor(double code) {
  // Asked for every brick of every frame: a table by whole code, not a search.
  static constexpr int kCodes = 64;
  static const std::array<std::uint8_t, kCodes> picture = [] {
    std::array<std::uint8_t, kCodes> t{};
    for (const BrickFile& b : kBrickFiles)
      if (b.code != 30) t[static_cast<std::size_t>(b.code)] = static_cast<std::uint8_t>(b.code);
    return t;
  }();
  // Fractions, negative codes, large ones and NaN have no picture.
  if (!(code >= 0 && code < kCodes) || code != static_cast<double>(static_cast<int>(code)))
    return 0;
  return picture[static_cast<std::size_t>(code)];
}

void Game::LoadSurfaces() {
  for (const CatalogueEntry& e : Catalogue()) {
    try {
      const auto file = ResolveGamePathOrThrow(e.file);
      sys.display.LoadBitmapSurface(e.sprite, file);
    } catch (const std::exception& err) {
      // A missing picture stops the loading there: the display goes and the program ends.
      AbortRun(err.what());
    }
  }
}

void Game::SetColorKeys() {
  for (const CatalogueEntry& e : Catalogue()) sys.display.SetSourceColorKey(e.sprite);
}

}  // namespace korvalin
