/*
 * Draws the options page from two constant tables, one of key help and one of legend rows, each
 * walked once per call. The tables keep the captions marked with N_, and Tr is applied at each
 * draw.
 */
#include "display/options_screen.h"

#include <array>
#include <cstdint>

#include "core/tr.h"

namespace korvalin {

namespace {

// Each row carries its own y, so a row added in the middle means moving those below by hand.
struct KeyLine {
  std::int32_t y;
  const char* text;
};

constexpr std::int32_t kKeyX = 150;
// The count must match the rows: a larger one still compiles and leaves null texts for the loop to
// pass to Tr.
constexpr std::array<KeyLine, 7> kKeys = {{
    {140, N_("F2   Mode Démo")},
    {180, N_("F4   Effet Sonore On/Off")},
    {200, N_("F5   Musique On/Off")},
    {220, N_("F6   Options/Pause")},
    {240, N_("F7   Recommencer")},
    {280, N_("F10  Affichage des FPS On/Off")},
    {480, N_("Esc  Quitter le Jeu")},
}};

// Picture and caption have separate heights: the poison's picture is at y 390, its text at 400.
struct LegendRow {
  SpriteRef picture;
  std::int32_t px, py;
  Rect src;
  const char* text;
  std::int32_t ty;
  const char* secondText;  // a second line under the first, or null
  // Read only when secondText is set; the other rows hold 0.
  std::int32_t secondY;
};

constexpr std::int32_t kLegendTextX = 500;
constexpr Rect kWhole{};
constexpr Rect kHazardRect{2, 2, 28, 30};
// Right and bottom are exclusive: 2 to 33 copies 31 pixels.
constexpr Rect kSphereRect{2, 2, 33, 33};

// Capsules show the fifth frame of their animation, the others their first (the poison its
// third). Kept on purpose: the visitor's row reads "- 10000 points", though a hit on it
// scores.
constexpr std::array<LegendRow, 13> kLegend = {{
    {{Sheet::SurfCapsuleLoseBall, 5}, 440, 110, kWhole, N_("1 Balle en moins"), 110, nullptr, 0},
    {{Sheet::SurfCapsuleExtraBall, 5}, 440, 130, kWhole, N_("Extra balle"), 130, nullptr, 0},
    {{Sheet::SurfCapsuleEnlarge, 5}, 440, 150, kWhole, N_("Palette agrandie"), 150, nullptr, 0},
    {{Sheet::SurfCapsuleShrink, 5}, 440, 170, kWhole, N_("Palette rétrécie"), 170, nullptr, 0},
    {{Sheet::SurfCapsuleSticky, 5}, 440, 190, kWhole, N_("Balle collante"), 190, nullptr, 0},
    {{Sheet::SurfCapsulePlus5000, 5}, 440, 210, kWhole, N_("+  5000 points"), 210, nullptr, 0},
    {{Sheet::SurfMinus500, 1}, 440, 230, kWhole, N_("-  500 points"), 230, nullptr, 0},
    {{Sheet::SurfMinus1000, 1}, 440, 265, kWhole, N_("- 1000 points"), 270, nullptr, 0},
    {{Sheet::SurfHazard}, 440, 300, kHazardRect, N_("Perd une balle si touché"), 310, nullptr, 0},
    {{Sheet::SurfPlus2000, 1}, 425, 345, kWhole, N_("+ 2000 points"), 355, nullptr, 0},
    {{Sheet::SurfPoison, 3}, 435, 390, kSphereRect, N_("- 10000 points"), 400, nullptr, 0},
    {{Sheet::SurfEarth, 1}, 435, 435, kSphereRect, N_("+ 10000 points"), 445, nullptr, 0},
    {{Sheet::SurfAni, 1},
     435,
     470,
     kWhole,
     N_("- 10000 points"),
     480,
     N_("Si touché avec la balle"),
     495},
}};

}  // namespace

// Neither clears nor presents: both are left to the caller.
void DrawOptionsPage(Display& d) {
  // Drawn first, since later operations land on top of earlier ones.
  d.DrawSprite(80, 50, {Sheet::SurfOptions}, {});
  d.DrawString(390, 80, Tr("Options"));
  for (const KeyLine& k : kKeys) d.DrawString(kKeyX, k.y, Tr(k.text));
  for (const LegendRow& r : kLegend) {
    d.DrawSprite(r.px, r.py, r.picture, r.src);
    d.DrawString(kLegendTextX, r.ty, Tr(r.text));
    // Only the last row gets here, with lines at y 480 and 495.
    if (r.secondText != nullptr) d.DrawString(kLegendTextX, r.secondY, Tr(r.secondText));
  }
}

}  // namespace korvalin
