#include "platform/sdl/sdl_menu.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include "platform/sdl/sdl_menu_layout.h"
#include "shell/game.h"

namespace korvalin {

using namespace menu_layout;

// ---- The choice of level set
//
// In the band above the name, where the hidden start-level controls keep their place: a small
// arrow button at each end and "Niveaux : " + the set between them. A click on an arrow (or
// on the name) moves through the game's own levels and the player's sets; so do the up and
// down keys. With no set of the player's own nothing is drawn and the menu is as it always was.

namespace {
constexpr Box kSetBand{328, 124, 313, 21};
constexpr Box kSetPrev{328, 124, 21, 21};
constexpr Box kSetNext{620, 124, 21, 21};
}  // namespace

void SdlMenu::CycleSet(int step) {
  if (!game_.MenuSetsChangeable()) return;
  game_.MenuCycleSet(step);
  Touch();
}

bool SdlMenu::ClickSetChoice(int x, int y) {
  if (!game_.MenuSetsChangeable() || !kSetBand.Holds(x, y)) return false;
  CycleSet(kSetPrev.Holds(x, y) ? -1 : 1);
  return true;
}

void SdlMenu::DrawSetChoice() {
  if (!game_.MenuOffersSets()) return;
  const bool arrows = game_.MenuSetsChangeable();
  auto arrow = [&](const Box& b, bool left) {
    Fill(kFace, b.x, b.y, b.w, b.h);
    const int r = b.x + b.w - 1, bottom = b.y + b.h - 1;
    auto line = [&](std::uint32_t rgb, int x0, int y0, int x1, int y1) {
      SetColour(renderer_, rgb);
      SDL_RenderDrawLine(renderer_, x0, y0, x1, y1);
    };
    line(kLight, b.x, b.y, r - 1, b.y);
    line(kLight, b.x, b.y, b.x, bottom - 1);
    line(kDarkShadow, b.x, bottom, r, bottom);
    line(kDarkShadow, r, b.y, r, bottom);
    line(kShadow, b.x + 1, bottom - 1, r - 1, bottom - 1);
    line(kShadow, r - 1, b.y + 1, r - 1, bottom - 1);
    // A small black triangle, 4 pixels deep, in the middle of the face.
    const int cx = b.x + b.w / 2, cy = b.y + b.h / 2;
    for (int i = 0; i < 4; ++i) {
      const int x = left ? cx - 2 + i : cx + 1 - i;
      line(kBlack, x, cy - i, x, cy + i);
    }
  };
  std::string label = game_.MenuSetLabel();
  const int lineH = TTF_FontHeight(fonts_[kBoxFont]);
  const int textY = kSetBand.y + (kSetBand.h - lineH) / 2;
  int from = kSetBand.x, to = kSetBand.x + kSetBand.w;
  if (arrows) {
    arrow(kSetPrev, true);
    arrow(kSetNext, false);
    from = kSetPrev.x + kSetPrev.w + 4;
    to = kSetNext.x - 4;
  }
  // A long set name is shortened to what fits between the arrows, and says so.
  if (TextWidth(kBoxFont, label) > to - from) {
    std::u32string text = DecodeUtf8(label);
    while (!text.empty() && TextWidth(kBoxFont, EncodeUtf8(text) + "…") > to - from)
      text.pop_back();
    label = EncodeUtf8(text) + "…";
  }
  DrawCentred(kBoxFont, kDarkBlue, label, from, textY, to - from);
}

}  // namespace korvalin
