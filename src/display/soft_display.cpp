#include "display/soft_display.h"

#include "core/filled.h"
#include "core/tr.h"
#include "display/bmp_565.h"
#include "display/font_files.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <malloc.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>

namespace korvalin {

namespace {
// Game text is 9.75 points at 96 dots per inch: 13 pixels.
constexpr int kTextPixels = 13;
constexpr size_t kTextCacheLimit = 512;

// Nothing the game draws is larger than its screen. A header claiming thousands of pixels on a
// side would have the loader reserve and clear gigabytes before it finds the file short.
constexpr std::int64_t kMaxBitmapSide = 4096;

// False when a BMP header claims a picture larger than kMaxBitmapSide on a side, or is cut
// short before its size; files that do not start like a BMP are left to the loader to refuse.
bool BitmapHeaderIsSane(const std::filesystem::path& file) {
  unsigned char h[26] = {};
  std::ifstream in(file, std::ios::binary);
  in.read(reinterpret_cast<char*>(h), sizeof h);
  if (in.gcount() < 2 || h[0] != 'B' || h[1] != 'M') return true;
  if (in.gcount() < static_cast<std::streamsize>(sizeof h)) return false;
  auto u16 = [&h](int at) { return std::int64_t{h[at]} | std::int64_t{h[at + 1]} << 8; };
  auto i32 = [&](int at) {
    return static_cast<std::int64_t>(static_cast<std::int32_t>(
        static_cast<std::uint32_t>(u16(at)) | static_cast<std::uint32_t>(u16(at + 2)) << 16));
  };
  // The old OS/2 header holds 16-bit sizes, the others signed 32-bit ones.
  const bool os2 = i32(14) == 12;
  const std::int64_t w = os2 ? u16(18) : std::llabs(i32(18));
  const std::int64_t hgt = os2 ? u16(20) : std::llabs(i32(22));
  return w <= kMaxBitmapSide && hgt <= kMaxBitmapSide;
}

void FreeSurface(SDL_Surface*& s) {
  if (s != nullptr) SDL_FreeSurface(s);
  s = nullptr;
}

// The screens shown now and then (the start and loading screens, the end screen's backdrop,
// the options page, the high-score board): each is large and opaque, and the play screen
// draws none of them, so their pixels are read again when a frame shows them rather than kept.
bool ShownNowAndThen(int index) {
  switch (static_cast<Sheet>(index / kMaxSlot)) {
    case Sheet::SurfStart:
    case Sheet::SurfLoading:
    case Sheet::SurfPause:
    case Sheet::SurfOptions:
    case Sheet::SurfHighScores:
      return true;
    default:
      return false;
  }
}

SDL_Surface* LoadPicture(const std::filesystem::path& file) {
  if (!BitmapHeaderIsSane(file))
    throw GameError(
        Filled(Tr("impossible de charger l'image {1} : pas une image d'au plus {2} pixels de côté"),
               {file.string(), std::to_string(kMaxBitmapSide)}));
  // Held in 16 bits: the colour key then leaves out exactly the pixels that became 0.
  SDL_Surface* converted = LoadBmp24As565(file);
  if (converted == nullptr) {
    SDL_Surface* loaded = SDL_LoadBMP(file.c_str());
    if (loaded == nullptr)
      throw GameError(
          Filled(Tr("impossible de charger l'image {1} : {2}"), {file.string(), SDL_GetError()}));
    converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB565, 0);
    SDL_FreeSurface(loaded);
    if (converted == nullptr)
      throw GameError(Filled(Tr("impossible de convertir l'image {1}"), {file.string()}));
  }
  return converted;
}

}  // namespace

SoftDisplay::SoftDisplay() : pictures_(static_cast<size_t>(Sheet::Count) * kMaxSlot) {
  // Whole-screen pictures are the large blocks of the game; each is mapped on its own, so one
  // let go (a packed picture's surface, a level's background) goes back to the system at once
  // instead of staying in the heap. (At 128 KB, loading a level took 300 times as long.)
  mallopt(M_MMAP_THRESHOLD, 512 * 1024);
  if (TTF_WasInit() == 0 && TTF_Init() != 0)
    throw GameError(std::string("SDL_ttf: ") + TTF_GetError());
}

SoftDisplay::~SoftDisplay() {
  for (auto& [key, t] : textCache_) SDL_FreeSurface(t.surface);
  for (Picture& p : pictures_) FreeSurface(p.surface);
  FreeSurface(snapshot_);
  for (auto& [face, f] : fonts_) TTF_CloseFont(f);
  FreeSurface(back_);
  FreeSurface(front_);
}

std::string SoftDisplay::FindFontFile(const std::string& face) {
  return FontFiles({{face, /*bold=*/true}})[0];
}

TTF_Font* SoftDisplay::FontFor(const std::string& face) {
  auto it = fonts_.find(face);
  if (it != fonts_.end()) return it->second;
  const std::string file = FindFontFile(face);
  TTF_Font* font = file.empty() ? nullptr : TTF_OpenFont(file.c_str(), kTextPixels);
  if (font == nullptr) throw GameError("no font for \"" + face + "\"");
  // A face without a bold cut is emboldened, as the window system would.
  if (file.find("Bold") == std::string::npos && file.find("bold") == std::string::npos)
    TTF_SetFontStyle(font, TTF_STYLE_BOLD);
  fonts_[face] = font;
  return font;
}

int SoftDisplay::TextWidth(const std::string& face, const std::string& utf8) {
  int w = 0, h = 0;
  if (TTF_SizeUTF8(FontFor(face), utf8.c_str(), &w, &h) != 0) return -1;
  return w;
}

void SoftDisplay::DoSetUp() {
  if (back_ == nullptr) {
    back_ = SDL_CreateRGBSurfaceWithFormat(0, kScreenW, kScreenH, 16, SDL_PIXELFORMAT_RGB565);
    if (back_ == nullptr) throw GameError(std::string("back buffer: ") + SDL_GetError());
  }
  if (onSetUp) onSetUp(back_);
  // The menu window and its pictures are gone: their freed memory goes back to the system
  // rather than staying in the game's resident size.
  malloc_trim(0);
}

SurfaceSize SoftDisplay::DoLoad(int index, const std::filesystem::path& file) {
  // Copies of the picture it replaces keep what they drew. The old picture goes first, so
  // that the two are never held at once (a failed load leaves the slot empty either way).
  if (std::any_of(list_.begin(), list_.end(),
                  [index](const DrawOp& op) { return op.index == index; }))
    TakeSnapshot();
  Picture& p = pictures_[index];
  FreeSurface(p.surface);
  p = Picture{};
  // Read whole even when it is let go at once: a damaged file stops the loading here, as any
  // other picture's would, not when its screen first shows.
  p.surface = LoadPicture(file);
  p.load = ++loads_;
  p.w = p.surface->w;
  p.h = p.surface->h;
  if (ShownNowAndThen(index)) {
    // Nothing draws it yet: the snapshot above holds any copy of the picture replaced.
    p.lazy = true;
    p.file = file;
    FreeSurface(p.surface);
    lazyHeld_.erase(std::remove(lazyHeld_.begin(), lazyHeld_.end(), index), lazyHeld_.end());
  }
  return {p.w, p.h};
}

bool SoftDisplay::Reload(Picture& p) {
  SDL_Surface* s = nullptr;
  try {
    s = LoadPicture(p.file);
  } catch (const GameError& e) {
    std::cerr << "korvalin: " << e.what() << '\n';
  }
  // Its size was checked against every copy asked for: a file changed since cannot stand in.
  if (s != nullptr && (s->w != p.w || s->h != p.h)) {
    std::cerr << "korvalin: "
              << Filled(Tr("{1} a changé de taille depuis le début du jeu"), {p.file.string()})
              << '\n';
    FreeSurface(s);
  }
  if (s == nullptr) {
    p.lazy = false;  // not tried again at every frame: the picture is no longer drawn
    return false;
  }
  p.surface = s;
  if (p.keyed) FindRuns(p);
  return true;
}

void SoftDisplay::DropUnshownPictures() {
  for (size_t i = 0; i < lazyHeld_.size();) {
    const int index = lazyHeld_[i];
    const auto drawn = [index](const DrawOp& op) { return op.index == index; };
    if (std::any_of(list_.begin(), list_.end(), drawn) ||
        std::any_of(composed_.begin(), composed_.end(), drawn)) {
      ++i;
      continue;
    }
    FreeSurface(pictures_[index].surface);
    lazyHeld_.erase(lazyHeld_.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

void SoftDisplay::DoSetKey(int index) {
  Picture& p = pictures_[index];
  p.keyed = true;
  // A picture let go finds its runs when it is read again.
  if (p.surface != nullptr) FindRuns(p);
}

void SoftDisplay::FindRuns(Picture& p) const {
  SDL_Surface* s = p.surface;
  // The key leaves out the pixels of value 0: what remains is a few runs per row.
  p.runs.clear();
  p.rowRuns.assign(static_cast<size_t>(s->h) + 1, 0);
  const int pitch = s->pitch / 2;
  for (int y = 0; y < s->h; ++y) {
    const auto* row = static_cast<const std::uint16_t*>(s->pixels) + y * pitch;
    p.rowRuns[static_cast<size_t>(y)] = static_cast<std::uint32_t>(p.runs.size());
    for (int x = 0; x < s->w;) {
      while (x < s->w && row[x] == 0) ++x;
      const int start = x;
      while (x < s->w && row[x] != 0) ++x;
      if (x > start) p.runs.push_back({start, x});
    }
  }
  p.rowRuns[static_cast<size_t>(s->h)] = static_cast<std::uint32_t>(p.runs.size());
  size_t opaque = 0;
  for (const Run& r : p.runs) opaque += static_cast<size_t>(r.end - r.x);
  // A lazy picture keeps its surface, the one thing it lets go of.
  if (p.lazy || opaque * 2 >= static_cast<size_t>(s->w) * static_cast<size_t>(s->h)) return;
  p.pixels.reserve(opaque);
  for (int y = 0; y < s->h; ++y) {
    const auto* row = static_cast<const std::uint16_t*>(s->pixels) + y * pitch;
    for (std::uint32_t k = p.rowRuns[static_cast<size_t>(y)];
         k < p.rowRuns[static_cast<size_t>(y) + 1]; ++k) {
      p.runs[k].at = static_cast<std::uint32_t>(p.pixels.size());
      p.pixels.insert(p.pixels.end(), row + p.runs[k].x, row + p.runs[k].end);
    }
  }
  p.packed = true;
  FreeSurface(p.surface);
}

void SoftDisplay::DoClear() {
  if (back_ == nullptr) return;
  if (foreign_) TakeSnapshot();
  list_.clear();
  listOverSnapshot_ = false;
  recentAt_ = 0;
}

void SoftDisplay::Push(const DrawOp& op) {
  if (foreign_) TakeSnapshot();
  // A plain picture over the whole screen hides all that came before it.
  if (op.index >= 0 && !pictures_[op.index].keyed && op.Covers(kScreenW, kScreenH)) {
    list_.clear();
    listOverSnapshot_ = false;
  }
  // A screen drawn over and over without a clear: what it holds becomes the start.
  if (list_.size() >= 4096) TakeSnapshot();
  list_.push_back(op);
}

void SoftDisplay::TakeSnapshot() {
  if (back_ == nullptr) return;
  if (!foreign_) Compose();
  if (snapshot_ == nullptr) {
    snapshot_ = SDL_CreateRGBSurfaceWithFormat(0, kScreenW, kScreenH, 16, SDL_PIXELFORMAT_RGB565);
    if (snapshot_ == nullptr) throw GameError(std::string("back buffer: ") + SDL_GetError());
  }
  for (int y = 0; y < kScreenH; ++y)
    std::memcpy(static_cast<Uint8*>(snapshot_->pixels) + y * snapshot_->pitch,
                static_cast<const Uint8*>(back_->pixels) + y * back_->pitch, kScreenW * 2);
  // Changed from outside, the buffer may differ anywhere from the frame presented before.
  if (foreign_) sincePresent_.MarkAll();
  foreign_ = false;
  list_.clear();
  composed_.clear();
  listOverSnapshot_ = composedOverSnapshot_ = true;
}

void SoftDisplay::Compose() {
  if (back_ == nullptr || foreign_) return;
  FrameDamage changed;
  changed.Clear();
  if (listOverSnapshot_ != composedOverSnapshot_) {
    changed.MarkAll();
  } else {
    MarkListChanges(composed_, list_, changed, &boxes_);
  }
  // A few changed rectangles: only their pixels; many, or a new start: the tiles.
  if (!changed.all && boxes_.size() <= kMaxBoxes) {
    ComposeBoxes(back_, boxes_, listOverSnapshot_, list_);
  } else {
    ComposeTiles(back_, changed, listOverSnapshot_, list_);
  }
  sincePresent_.Add(changed);
  composed_ = list_;
  composedOverSnapshot_ = listOverSnapshot_;
}

void SoftDisplay::ComposeWhole(SDL_Surface* into) const {
  FrameDamage all;
  all.MarkAll();
  ComposeTiles(into, all, listOverSnapshot_, list_);
}

// A first picture over the whole screen on black: its keyed pixels would leave the black that
// is there, so it is copied plain and nothing needs clearing under it.
bool SoftDisplay::OpaqueFirst(bool overSnapshot, const std::vector<DrawOp>& list) const {
  return !overSnapshot && !list.empty() && list[0].index >= 0 && !pictures_[list[0].index].packed &&
         list[0].Covers(kScreenW, kScreenH);
}

void SoftDisplay::ComposeBoxes(SDL_Surface* to, const std::vector<Box>& boxes, bool overSnapshot,
                               const std::vector<DrawOp>& list) const {
  const bool opaqueFirst = OpaqueFirst(overSnapshot, list);
  const int toPitch = to->pitch / 2;
  auto* out = static_cast<std::uint16_t*>(to->pixels);
  for (const Box& b : boxes) {
    if (!opaqueFirst) {
      const auto bytes = static_cast<size_t>(b.x1 - b.x0) * 2;
      for (int y = b.y0; y < b.y1; ++y) {
        if (overSnapshot) {
          std::memcpy(out + y * toPitch + b.x0,
                      static_cast<const std::uint16_t*>(snapshot_->pixels) +
                          y * (snapshot_->pitch / 2) + b.x0,
                      bytes);
        } else {
          std::memset(out + y * toPitch + b.x0, 0, bytes);
        }
      }
    }
    for (size_t i = 0; i < list.size(); ++i) {
      const DrawOp& op = list[i];
      const int x0 = std::max(op.x0, b.x0), x1 = std::min(op.x1, b.x1);
      const int y0 = std::max(op.y0, b.y0), y1 = std::min(op.y1, b.y1);
      if (x0 < x1 && y0 < y1) DrawPart(to, op, x0, y0, x1, y1, i == 0 && opaqueFirst);
    }
  }
}

void SoftDisplay::ComposeTiles(SDL_Surface* to, const FrameDamage& tiles, bool overSnapshot,
                               const std::vector<DrawOp>& list) const {
  constexpr int kW = FrameDamage::kTileW, kH = FrameDamage::kTileH;
  constexpr std::uint32_t kAllCols = (1u << FrameDamage::kCols) - 1;
  auto bitsOf = [&tiles](int r) {
    return tiles.all ? kAllCols : tiles.rows[static_cast<size_t>(r)];
  };
  const bool opaqueFirst = OpaqueFirst(overSnapshot, list);
  const int toPitch = to->pitch / 2;
  auto* out = static_cast<std::uint16_t*>(to->pixels);
  if (!opaqueFirst) {
    const auto* from =
        overSnapshot ? static_cast<const std::uint16_t*>(snapshot_->pixels) : nullptr;
    const int fromPitch = overSnapshot ? snapshot_->pitch / 2 : 0;
    for (int r = 0; r < FrameDamage::kRows; ++r) {
      const std::uint32_t bits = bitsOf(r);
      for (int c = 0; c < FrameDamage::kCols;) {
        if (((bits >> c) & 1u) == 0) {
          ++c;
          continue;
        }
        const int first = c;
        while (c < FrameDamage::kCols && ((bits >> c) & 1u) != 0) ++c;
        const auto bytes = static_cast<size_t>((c - first) * kW) * 2;
        for (int y = r * kH; y < std::min((r + 1) * kH, kScreenH); ++y) {
          if (from != nullptr) {
            std::memcpy(out + y * toPitch + first * kW, from + y * fromPitch + first * kW, bytes);
          } else {
            std::memset(out + y * toPitch + first * kW, 0, bytes);
          }
        }
      }
    }
  }
  for (size_t i = 0; i < list.size(); ++i) {
    const DrawOp& op = list[i];
    const bool plain = i == 0 && opaqueFirst;
    if (tiles.all) {
      DrawPart(to, op, op.x0, op.y0, op.x1, op.y1, plain);
      continue;
    }
    const int c0 = op.x0 / kW, c1 = (op.x1 - 1) / kW;
    const std::uint32_t cols = ((2u << c1) - 1) & ~((1u << c0) - 1);
    for (int r = op.y0 / kH; r <= (op.y1 - 1) / kH; ++r) {
      const std::uint32_t bits = bitsOf(r) & cols;
      if (bits == 0) continue;
      const int y0 = std::max(op.y0, r * kH), y1 = std::min(op.y1, (r + 1) * kH);
      for (int c = c0; c <= c1;) {
        if (((bits >> c) & 1u) == 0) {
          ++c;
          continue;
        }
        const int first = c;
        while (c <= c1 && ((bits >> c) & 1u) != 0) ++c;
        DrawPart(to, op, std::max(op.x0, first * kW), y0, std::min(op.x1, c * kW), y1, plain);
      }
    }
  }
}

// The part [x0, x1) × [y0, y1) of the operation's rectangle.
void SoftDisplay::DrawPart(SDL_Surface* to, const DrawOp& op, int x0, int y0, int x1, int y1,
                           bool plain) const {
  const int left = op.srcX + (x0 - op.x0), top = op.srcY + (y0 - op.y0);
  const int w = x1 - x0, h = y1 - y0;
  if (op.index < 0) {
    auto* text = static_cast<SDL_Surface*>(const_cast<void*>(op.text));
    SDL_Rect from{left, top, w, h}, at{x0, y0, w, h};
    SDL_BlitSurface(text, &from, to, &at);
    return;
  }
  const Picture& p = pictures_[op.index];
  const int toPitch = to->pitch / 2;
  auto* out = static_cast<std::uint16_t*>(to->pixels);
  if (p.packed) {
    for (int r = 0; r < h; ++r) {
      std::uint16_t* row = out + (y0 + r) * toPitch + x0;
      const auto pr = static_cast<size_t>(top + r);
      for (std::uint32_t k = p.rowRuns[pr]; k < p.rowRuns[pr + 1]; ++k) {
        const Run& run = p.runs[k];
        const int a = std::max(run.x, left), b = std::min(run.end, left + w);
        if (a < b)
          std::memcpy(row + (a - left), p.pixels.data() + run.at + (a - run.x),
                      static_cast<size_t>(b - a) * 2);
      }
    }
    return;
  }
  const int fromPitch = p.surface->pitch / 2;
  const auto* from = static_cast<const std::uint16_t*>(p.surface->pixels);
  for (int r = 0; r < h; ++r) {
    const std::uint16_t* in = from + (top + r) * fromPitch;
    // Column c of the picture lands on row[c - left].
    std::uint16_t* row = out + (y0 + r) * toPitch + x0;
    if (!p.keyed || plain) {
      std::memcpy(row, in + left, static_cast<size_t>(w) * 2);
      continue;
    }
    const auto pr = static_cast<size_t>(top + r);
    for (std::uint32_t k = p.rowRuns[pr]; k < p.rowRuns[pr + 1]; ++k) {
      const int a = std::max(p.runs[k].x, left), b = std::min(p.runs[k].end, left + w);
      if (a < b) std::memcpy(row + (a - left), in + a, static_cast<size_t>(b - a) * 2);
    }
  }
}

void SoftDisplay::DoTextColor(std::uint32_t bgr) {
  textColor_ = bgr;
}

void SoftDisplay::DoTextFont(const std::string& face) {
  font_ = FontFor(face);
}

// The caller has checked that the source rectangle lies in the picture and the copy wholly on
// the screen.
void SoftDisplay::DoBlit(std::int32_t x, std::int32_t y, int index, Rect src) {
  Picture& p = pictures_[index];
  if (back_ == nullptr) return;
  // Read before the frame that shows it is composed.
  if (p.surface == nullptr && p.lazy) {
    if (!Reload(p)) return;
    lazyHeld_.push_back(index);
  }
  if (p.surface == nullptr && !p.packed) return;
  Push({index, p.load, x, y, x + (src.Right - src.Left), y + (src.Bottom - src.Top), src.Left,
        src.Top, nullptr});
}

void SoftDisplay::DoText(std::int32_t x, std::int32_t y, std::string_view utf8) {
  if (back_ == nullptr || font_ == nullptr || utf8.empty()) return;
  // Font and colour as raw bytes, then the text: built in a reused string.
  textKey_.assign(reinterpret_cast<const char*>(&font_), sizeof font_);
  textKey_.append(reinterpret_cast<const char*>(&textColor_), sizeof textColor_);
  textKey_ += utf8;
  Text text{};
  const std::size_t at = recentAt_++;
  if (at < recent_.size() && recent_[at].key == textKey_) {
    text = recent_[at].text;
  } else {
    auto it = textCache_.find(textKey_);
    if (it == textCache_.end()) {
      const SDL_Color colour{static_cast<Uint8>(textColor_ & 0xFF),
                             static_cast<Uint8>((textColor_ >> 8) & 0xFF),
                             static_cast<Uint8>((textColor_ >> 16) & 0xFF), 255};
      SDL_Surface* rendered = TTF_RenderUTF8_Blended(font_, std::string(utf8).c_str(), colour);
      if (rendered == nullptr) return;
      if (textCache_.size() >= textLimit_) FreeUnusedTexts();
      it = textCache_.emplace(textKey_, Text{rendered, ++texts_}).first;
    }
    text = it->second;
    // Remembered in its place for the next frame (a sweep may have emptied the list).
    if (at < kRecentTexts && at <= recent_.size()) {
      if (at == recent_.size()) recent_.emplace_back();
      recent_[at].key.assign(textKey_);
      recent_[at].text = text;
    }
  }
  const SDL_Surface* s = text.surface;
  // Clipped to the screen as a blit would be.
  const int x0 = std::max(x, 0), y0 = std::max(y, 0);
  const int x1 = static_cast<int>(std::min<std::int64_t>(std::int64_t{x} + s->w, kScreenW));
  const int y1 = static_cast<int>(std::min<std::int64_t>(std::int64_t{y} + s->h, kScreenH));
  if (x0 >= x1 || y0 >= y1) return;
  Push({-1, text.number, x0, y0, x1, y1, x0 - x, y0 - y, s});
}

void SoftDisplay::FreeUnusedTexts() {
  // The texts remembered from the frame before may go: they are looked up afresh.
  recent_.clear();
  std::vector<const void*> shown;
  for (const DrawOp& op : list_)
    if (op.text != nullptr) shown.push_back(op.text);
  std::sort(shown.begin(), shown.end());
  for (auto it = textCache_.begin(); it != textCache_.end();) {
    if (std::binary_search(shown.begin(), shown.end(), it->second.surface)) {
      ++it;
    } else {
      SDL_FreeSurface(it->second.surface);
      it = textCache_.erase(it);
    }
  }
  // A frame that shows more texts than the cache holds is not swept again at each new one.
  textLimit_ = std::max(kTextCacheLimit, 2 * textCache_.size());
}

void SoftDisplay::DoPresent() {
  if (back_ == nullptr) return;
  if (foreign_) TakeSnapshot();
  Compose();
  if (keepFront_) {
    if (front_ == nullptr)
      front_ = SDL_CreateRGBSurfaceWithFormat(0, kScreenW, kScreenH, 16, SDL_PIXELFORMAT_RGB565);
    if (front_ != nullptr)
      std::memcpy(front_->pixels, back_->pixels,
                  static_cast<size_t>(back_->pitch) * static_cast<size_t>(back_->h));
  }
  if (onFrame) onFrame(back_);
  if (!overlay.empty()) {
    const std::uint32_t colour = textColor_;
    textColor_ = 0x00FFFFFF;
    DoText(overlayX, overlayY, overlay);
    textColor_ = colour;
    Compose();
  }
  handed_ = sincePresent_;
  back_->userdata = &handed_;
  if (onPresent) onPresent(back_);
  sincePresent_.Clear();
  DropUnshownPictures();
  // Taken when a level's pictures replaced those on the screen; the frames since have been
  // drawn from black and no longer need it.
  if (!listOverSnapshot_ && !composedOverSnapshot_) FreeSurface(snapshot_);
}

void SoftDisplay::DoRelease() {
  if (onRelease) onRelease();
}

}  // namespace korvalin
