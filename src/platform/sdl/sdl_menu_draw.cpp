/*
 * Paints the menu window with SDL's renderer into the window's own surface, and works out where
 * the name's caret and scrolling fall. Draw repaints the whole window and DrawCaret only the name
 * box; both start with SameSurface, which may replace renderer_ and empty the texture cache, and
 * end by sending pixels to the screen. Strings go through DrawText to Rendered, which keeps their
 * textures in texts_. Drawing the box, scrolling it and finding a caret position share scroll_ and
 * the widths from TextWidth, so they agree on where each character stands.
 */
#include "platform/sdl/sdl_menu.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

#include "core/tr.h"
#include "platform/sdl/sdl_menu_layout.h"
#include "shell/game.h"

namespace korvalin {

using namespace menu_layout;

// ---- Drawing

int SdlMenu::TextWidth(Face face, const std::string& utf8) const {
  int w = 0, h = 0;
  // An empty text and a failed measurement both count as zero wide.
  if (utf8.empty() || TTF_SizeUTF8(fonts_[face], utf8.c_str(), &w, &h) != 0) return 0;
  return w;
}

// Finds the gap between characters nearest to a window x, by measuring ever longer prefixes of the
// name. With prefix widths 0, 10 and 18, a local x of 6 is 6 from the first gap and 4 from the
// second, so the answer is 1. At 5 the two tie, and the strict comparison keeps the earlier gap,
// 0.
std::size_t SdlMenu::CaretPosAt(int x) const {
  const int local = x - (kNameBox.x + kBoxMargin) + scroll_;
  std::size_t best = 0;
  int bestDistance = local < 0 ? -local : local;
  for (std::size_t n = 1; n <= box_.Length(); ++n) {
    const int d = TextWidth(kBoxFont, box_.Prefix(n)) - local;
    const int distance = d < 0 ? -d : d;
    if (distance < bestDistance) best = n, bestDistance = distance;
  }
  return best;
}

void SdlMenu::ScrollToCaret() {
  // The last pixel is kept for the caret, which is one pixel wide and drawn just after its prefix.
  const int room = kNameBox.w - 2 * kBoxMargin - 1;
  const int caretX = TextWidth(kBoxFont, box_.Prefix(box_.Caret()));
  const int full = TextWidth(kBoxFont, box_.Text());
  // With room 100, a caret at 130 and no scroll, the name scrolls by 30. If deletions then leave
  // the name 110 wide with the caret at 90, the last step brings the scroll back to 10. A name
  // narrower than the room ends at 0.
  if (caretX - scroll_ > room) scroll_ = caretX - room;
  if (caretX < scroll_) scroll_ = caretX;
  // Never leave blank room at the right while part of the name is scrolled off.
  scroll_ = std::max(0, std::min(scroll_, full - room));
}

// The reference holds until a later call empties the cache. A text that could not be rendered is
// kept too, with a null texture that DrawText skips, so it is not tried again at every drawing.
const SdlMenu::Text& SdlMenu::Rendered(Face face, std::uint32_t rgb, const std::string& utf8) {
  std::string key;
  // The face is a single digit and the colour ends at the first colon, so different requests
  // cannot share a key: face 3, colour 255 and "Ana" give "3255:Ana".
  key += static_cast<char>('0' + face);
  key += std::to_string(rgb) + ':';
  key += utf8;
  auto it = texts_.find(key);
  if (it != texts_.end()) return it->second;
  Text t;
  if (SDL_Surface* s = TTF_RenderUTF8_Blended(fonts_[face], utf8.c_str(), ToSdl(rgb))) {
    t.texture = SDL_CreateTextureFromSurface(renderer_, s);
    t.w = s->w;
    t.h = s->h;
    SDL_FreeSurface(s);
  }
  // The name box makes a new text at every keystroke; keep the cache small.
  if (texts_.size() > 256) {
    // The new texture is not in the map yet, so it survives the clearing.
    for (auto& [k, old] : texts_) SDL_DestroyTexture(old.texture);
    texts_.clear();
  }
  return texts_.emplace(key, t).first->second;
}

void SdlMenu::DrawText(Face face, std::uint32_t rgb, const std::string& utf8, int x, int y) {
  if (utf8.empty()) return;
  const Text& t = Rendered(face, rgb, utf8);
  if (t.texture == nullptr) return;
  const SDL_Rect to{x, y, t.w, t.h};
  SDL_RenderCopy(renderer_, t.texture, nullptr, &to);
}

void SdlMenu::DrawCentred(Face face, std::uint32_t rgb, const std::string& utf8, int x, int y,
                          int w) {
  // A text wider than its place hangs over equally on both sides: 120 pixels in a width of 100
  // start at x - 10.
  DrawText(face, rgb, utf8, x + (w - TextWidth(face, utf8)) / 2, y);
}

void SdlMenu::Fill(std::uint32_t rgb, int x, int y, int w, int h) {
  SetColour(renderer_, rgb);
  const SDL_Rect r{x, y, w, h};
  SDL_RenderFillRect(renderer_, &r);
}

void SdlMenu::DrawPicture(SDL_Texture* t, int x, int y, int w, int h) {
  // Shown at its own size, cut to its place.
  if (t == nullptr) return;
  int tw = 0, th = 0;
  SDL_QueryTexture(t, nullptr, nullptr, &tw, &th);
  const SDL_Rect from{0, 0, std::min(tw, w), std::min(th, h)};
  const SDL_Rect to{x, y, from.w, from.h};
  SDL_RenderCopy(renderer_, t, &from, &to);
}

void SdlMenu::DrawBox() {
  const Box& b = kNameBox;
  Fill(kScrollBar, b.x, b.y, b.w, b.h);
  const SDL_Rect clip{b.x + 1, b.y, b.w - 2, b.h};
  SDL_RenderSetClipRect(renderer_, &clip);
  const int textX = b.x + kBoxMargin - scroll_;
  const int lineH = TTF_FontHeight(fonts_[kBoxFont]);
  const int textY = b.y + (b.h - lineH) / 2;
  const std::string text = box_.Text();
  DrawText(kBoxFont, kBlack, text, textX, textY);
  const bool focused =
      focus_ == Focus::Box && (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS);
  // The selected part is drawn twice: the band covers the black text, then the whole text is drawn
  // again in the light colour, clipped to the band. Drawing the same texture at the same place
  // keeps the glyphs aligned.
  if (box_.HasSelection() && focus_ == Focus::Box) {
    const int from = TextWidth(kBoxFont, box_.Prefix(box_.SelectionStart()));
    const int to = TextWidth(kBoxFont, box_.Prefix(box_.SelectionEnd()));
    Fill(kSelection, textX + from, textY, to - from, lineH);
    SDL_RenderSetClipRect(renderer_, nullptr);
    // The band is cut to the box by hand, since a new clip replaces the old one. A selection
    // scrolled wholly out of sight gives a width of zero or less and is skipped.
    const SDL_Rect selClip{std::max(clip.x, textX + from), b.y,
                           std::min(clip.x + clip.w, textX + to) - std::max(clip.x, textX + from),
                           b.h};
    if (selClip.w > 0) {
      SDL_RenderSetClipRect(renderer_, &selClip);
      DrawText(kBoxFont, kLight, text, textX, textY);
    }
    SDL_RenderSetClipRect(renderer_, &clip);
  }
  if (focused && caretOn_ && !box_.HasSelection()) {
    const int x = textX + TextWidth(kBoxFont, box_.Prefix(box_.Caret()));
    Fill(kBlack, x, textY, 1, lineH);
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
}

void SdlMenu::DrawButton(Focus which, const char* label, int x, int y, int w, int h, bool enabled) {
  const bool down = pressing_ && pressedInside_ && pressed_ == which;
  const bool focused = focus_ == which;
  Fill(kFace, x, y, w, h);
  auto line = [&](std::uint32_t rgb, int x0, int y0, int x1, int y1) {
    SetColour(renderer_, rgb);
    SDL_RenderDrawLine(renderer_, x0, y0, x1, y1);
  };
  int bx = x, by = y, bw = w, bh = h;
  if (focused) {
    // The button with the focus gets a black outline, as a dialog's default button does.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    const SDL_Rect r{x, y, w, h};
    SDL_RenderDrawRect(renderer_, &r);
    bx += 1, by += 1, bw -= 2, bh -= 2;
  }
  // The last column and row inside the button, as SDL draws a line's end point too: bx 10 and bw
  // 80 give 89.
  const int r = bx + bw - 1, b = by + bh - 1;
  if (down) {
    SetColour(renderer_, kShadow);
    const SDL_Rect rr{bx, by, bw, bh};
    SDL_RenderDrawRect(renderer_, &rr);
  } else {
    line(kLight, bx, by, r - 1, by);
    line(kLight, bx, by, bx, b - 1);
    line(kDarkShadow, bx, b, r, b);
    line(kDarkShadow, r, by, r, b);
    line(kShadow, bx + 1, b - 1, r - 1, b - 1);
    line(kShadow, r - 1, by + 1, r - 1, b - 1);
  }
  const int shift = down ? 1 : 0;
  const int lineH = TTF_FontHeight(fonts_[kButtonFont]);
  const int tw = TextWidth(kButtonFont, label);
  // Centred in the outer rectangle, not the one shrunk by the outline, so the label stays put when
  // the focus comes or goes.
  const int tx = x + (w - tw) / 2 + shift, ty = y + (h - lineH) / 2 + shift;
  if (enabled) {
    DrawText(kButtonFont, kBlack, label, tx, ty);
  } else {
    // Greyed: an etched label.
    DrawText(kButtonFont, kLight, label, tx + 1, ty + 1);
    // The grey goes on last, leaving the light copy visible only along its lower right edges.
    DrawText(kButtonFont, kGreyText, label, tx, ty);
  }
  if (focused && (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS)) {
    // The dotted focus rectangle inside the face.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    const int fx0 = bx + 3, fy0 = by + 3, fx1 = r - 3, fy1 = b - 3;
    for (int px = fx0; px <= fx1; px += 2) {
      SDL_RenderDrawPoint(renderer_, px, fy0);
      SDL_RenderDrawPoint(renderer_, px, fy1);
    }
    for (int py = fy0; py <= fy1; py += 2) {
      SDL_RenderDrawPoint(renderer_, fx0, py);
      SDL_RenderDrawPoint(renderer_, fx1, py);
    }
  }
}

void SdlMenu::Draw() {
  // On failure dirty_ stays set, so the next Turn tries again.
  if (!SameSurface()) return;
  Fill(kFace, 0, 0, kWidth, kHeight);
  DrawPicture(picture_, kPicture.x, kPicture.y, kPicture.w, kPicture.h);
  DrawPicture(icon_, kIcon.x, kIcon.y, kIcon.w, kIcon.h);
  DrawCentred(kTitleFont, kBlue, kTitleText, kTitle.x, kTitle.y, kTitle.w);
  const Box credits[3] = {kCredit1, kCredit2, kCredit3};
  for (int i = 0; i < 3; ++i)
    DrawCentred(kCreditFont, kDarkBlue, Tr(kCredits[i]), credits[i].x, credits[i].y, credits[i].w);
  DrawCentred(kPromptFont, kDarkBlue, game_.MenuPrompt(), kPrompt.x, kPrompt.y, kPrompt.w);
  DrawBox();
  DrawSetChoice();
  DrawButton(Focus::Jouer, Tr("Jouer"), kJouer.x, kJouer.y, kJouer.w, kJouer.h,
             game_.menuPlayEnabled);
  DrawButton(Focus::Quitter, Tr("Quitter"), kQuitter.x, kQuitter.y, kQuitter.w, kQuitter.h, true);
  SDL_UpdateWindowSurface(window_);
  dirty_ = caretDirty_ = false;
}

void SdlMenu::DrawCaret() {
  // Only the name box changed: nothing else is drawn over it, so drawing it again alone gives
  // the pixels a whole drawing would, and only its rectangle goes to the screen.
  if (!SameSurface()) return;
  // DrawBox fills its whole rectangle first, which wipes the old caret.
  DrawBox();
  const SDL_Rect box{kNameBox.x, kNameBox.y, kNameBox.w, kNameBox.h};
  SDL_UpdateWindowSurfaceRects(window_, &box, 1);
  caretDirty_ = false;
}

}  // namespace korvalin
