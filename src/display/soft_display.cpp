#include "display/soft_display.h"

#include "display/font_files.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>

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
}  // namespace

SoftDisplay::SoftDisplay() : pictures_(static_cast<size_t>(Sheet::Count) * kMaxSlot) {
  if (TTF_WasInit() == 0 && TTF_Init() != 0)
    throw GameError(std::string("SDL_ttf: ") + TTF_GetError());
}

SoftDisplay::~SoftDisplay() {
  for (auto& [key, s] : textCache_) SDL_FreeSurface(s);
  for (Picture& p : pictures_) FreeSurface(p.surface);
  for (auto& [face, f] : fonts_) TTF_CloseFont(f);
  FreeSurface(back_);
  FreeSurface(front_);
}

std::string SoftDisplay::FindFontFile(const std::string& face) {
  return korvalin::FindFontFile(nullptr, face.c_str(), /*bold=*/true);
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

void SoftDisplay::DoSetUp() {
  if (back_ == nullptr) {
    back_ = SDL_CreateRGBSurfaceWithFormat(0, kScreenW, kScreenH, 16, SDL_PIXELFORMAT_RGB565);
    if (back_ == nullptr) throw GameError(std::string("back buffer: ") + SDL_GetError());
  }
  if (onSetUp) onSetUp(back_);
}

SurfaceSize SoftDisplay::DoLoad(int index, const std::filesystem::path& file) {
  if (!BitmapHeaderIsSane(file))
    throw GameError("cannot load bitmap " + file.string() + ": not a picture of at most " +
                    std::to_string(kMaxBitmapSide) + " pixels on a side");
  SDL_Surface* loaded = SDL_LoadBMP(file.c_str());
  if (loaded == nullptr)
    throw GameError("cannot load bitmap " + file.string() + ": " + SDL_GetError());
  // Held in 16 bits: the colour key then leaves out exactly the pixels that became 0.
  SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB565, 0);
  SDL_FreeSurface(loaded);
  if (converted == nullptr) throw GameError("cannot convert bitmap " + file.string());
  Picture& p = pictures_[index];
  FreeSurface(p.surface);
  p = Picture{};
  p.surface = converted;
  p.load = ++loads_;
  return {converted->w, converted->h};
}

void SoftDisplay::DoSetKey(int index) {
  Picture& p = pictures_[index];
  SDL_Surface* s = p.surface;
  if (s == nullptr) return;
  // The key leaves out the pixels of value 0: what remains is a few runs per row.
  p.keyed = true;
  p.runs.Build(static_cast<const std::uint16_t*>(s->pixels), s->w, s->h, s->pitch / 2);
}

void SoftDisplay::DoClear() {
  if (back_ != nullptr) clearPending_ = true;
}

void SoftDisplay::ApplyClear() {
  if (!clearPending_) return;
  clearPending_ = false;
  // Plain stores: the frame is composed right after, so the buffer is best kept in the cache.
  std::memset(back_->pixels, 0, static_cast<size_t>(back_->pitch) * static_cast<size_t>(back_->h));
  Forget();
}

void SoftDisplay::Forget() {
  sincePresent_.MarkAll();
  base_ = Base{};
}

// Copies a whole-screen picture over a cleared back buffer. The back buffer holds the frame
// presented last and what was drawn since; where neither differs from the picture, it holds
// the picture already.
void SoftDisplay::CopyBase(const Picture& p, Rect src) {
  const Base base{static_cast<int>(&p - pictures_.data()), p.load, src.Left, src.Top};
  FrameDamage stale = sincePresent_;
  stale.Add(presentedBase_ == base ? presentedAfterBase_ : FrameDamage{});
  const int fromPitch = p.surface->pitch / 2, toPitch = back_->pitch / 2;
  const auto* from =
      static_cast<const std::uint16_t*>(p.surface->pixels) + src.Top * fromPitch + src.Left;
  auto* to = static_cast<std::uint16_t*>(back_->pixels);
  for (int r = 0; r < FrameDamage::kRows; ++r) {
    const std::uint32_t bits = stale.all ? (1u << FrameDamage::kCols) - 1 : stale.rows[r];
    const int y0 = r * FrameDamage::kTileH, y1 = std::min(y0 + FrameDamage::kTileH, kScreenH);
    for (int c = 0; c < FrameDamage::kCols;) {
      if (((bits >> c) & 1u) == 0) {
        ++c;
        continue;
      }
      const int first = c;
      while (c < FrameDamage::kCols && ((bits >> c) & 1u) != 0) ++c;
      const int x0 = first * FrameDamage::kTileW;
      const auto bytes = static_cast<size_t>((c - first) * FrameDamage::kTileW) * 2;
      for (int y = y0; y < y1; ++y)
        std::memcpy(to + y * toPitch + x0, from + y * fromPitch + x0, bytes);
    }
  }
  sincePresent_.Add(stale);
  base_ = base;
  afterBase_.Clear();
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
  const Picture& p = pictures_[index];
  if (p.surface == nullptr || back_ == nullptr) return;
  const int w = src.Right - src.Left, h = src.Bottom - src.Top;
  const int fromPitch = p.surface->pitch / 2, toPitch = back_->pitch / 2;
  const auto* from = static_cast<const std::uint16_t*>(p.surface->pixels);
  auto* to = static_cast<std::uint16_t*>(back_->pixels);
  const auto rowBytes = static_cast<size_t>(w) * 2;
  if (clearPending_) {
    if (x == 0 && y == 0 && w == kScreenW && h == kScreenH) {
      // Over a cleared screen the keyed pixels would leave 0, which is what they hold.
      clearPending_ = false;
      CopyBase(p, src);
      return;
    }
    ApplyClear();
  }
  for (int r = 0; r < h; ++r) {
    const std::uint16_t* in = from + (src.Top + r) * fromPitch;
    // Column c of the picture lands on out[c - src.Left].
    std::uint16_t* out = to + (y + r) * toPitch + x;
    if (!p.keyed) {
      std::memcpy(out, in + src.Left, rowBytes);
      continue;
    }
    std::uint32_t tiles = 0;  // the tiles of this row the copy touches
    p.runs.ForEachSpan(src.Top + r, src.Left, src.Right, [&](int a, int b) {
      std::memcpy(out + (a - src.Left), in + a, static_cast<size_t>(b - a) * 2);
      const int first = (x + a - src.Left) / FrameDamage::kTileW;
      const int last = (x + b - 1 - src.Left) / FrameDamage::kTileW;
      tiles |= ((2u << last) - 1) & ~((1u << first) - 1);
    });
    if (tiles != 0) {
      sincePresent_.rows[static_cast<size_t>((y + r) / FrameDamage::kTileH)] |= tiles;
      afterBase_.rows[static_cast<size_t>((y + r) / FrameDamage::kTileH)] |= tiles;
    }
  }
  if (!p.keyed) Touch(x, y, x + w, y + h);
}

void SoftDisplay::DoText(std::int32_t x, std::int32_t y, std::string_view utf8) {
  if (back_ == nullptr || font_ == nullptr || utf8.empty()) return;
  ApplyClear();
  // Font and colour as raw bytes, then the text: built in a reused string.
  textKey_.assign(reinterpret_cast<const char*>(&font_), sizeof font_);
  textKey_.append(reinterpret_cast<const char*>(&textColor_), sizeof textColor_);
  textKey_ += utf8;
  auto it = textCache_.find(textKey_);
  if (it == textCache_.end()) {
    if (textCache_.size() >= kTextCacheLimit) {
      for (auto& [k, s] : textCache_) SDL_FreeSurface(s);
      textCache_.clear();
    }
    const SDL_Color colour{static_cast<Uint8>(textColor_ & 0xFF),
                           static_cast<Uint8>((textColor_ >> 8) & 0xFF),
                           static_cast<Uint8>((textColor_ >> 16) & 0xFF), 255};
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(font_, std::string(utf8).c_str(), colour);
    if (rendered == nullptr) return;
    it = textCache_.emplace(textKey_, rendered).first;
  }
  SDL_Rect to{x, y, it->second->w, it->second->h};
  SDL_BlitSurface(it->second, nullptr, back_, &to);  // clips `to` to what was drawn
  if (to.w > 0 && to.h > 0) Touch(to.x, to.y, to.x + to.w, to.y + to.h);
}

void SoftDisplay::DoPresent() {
  if (back_ == nullptr) return;
  ApplyClear();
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
  }
  handed_ = sincePresent_;
  back_->userdata = &handed_;
  if (onPresent) onPresent(back_);
  presentedBase_ = base_;
  if (base_.index >= 0) {
    presentedAfterBase_ = afterBase_;
  } else {
    presentedAfterBase_.MarkAll();
  }
  sincePresent_.Clear();
}

void SoftDisplay::DoRelease() {
  if (onRelease) onRelease();
}

}  // namespace korvalin
