#include "display/soft_display.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <cstdlib>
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

SoftDisplay::SoftDisplay() : surfaces_(static_cast<size_t>(Sheet::Count) * kMaxSlot, nullptr) {
  if (TTF_WasInit() == 0 && TTF_Init() != 0)
    throw GameError(std::string("SDL_ttf: ") + TTF_GetError());
}

SoftDisplay::~SoftDisplay() {
  for (auto& [key, s] : textCache_) SDL_FreeSurface(s);
  for (SDL_Surface*& s : surfaces_) FreeSurface(s);
  for (auto& [face, f] : fonts_) TTF_CloseFont(f);
  FreeSurface(back_);
  FreeSurface(front_);
}

std::string SoftDisplay::FindFontFile(const std::string& face) {
  std::string file;
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(face.c_str()));
  if (pattern == nullptr) return file;
  FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_BOLD);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  if (match != nullptr) {
    FcChar8* path = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path != nullptr)
      file = reinterpret_cast<const char*>(path);
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  return file;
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
  FreeSurface(surfaces_[index]);
  surfaces_[index] = converted;
  return {converted->w, converted->h};
}

void SoftDisplay::DoSetKey(int index) {
  SDL_Surface* s = surfaces_[index];
  if (s == nullptr) return;
  SDL_SetColorKey(s, SDL_TRUE, 0);
  SDL_SetSurfaceRLE(s, 1);
}

void SoftDisplay::DoClear() {
  if (back_ != nullptr) SDL_FillRect(back_, nullptr, 0);
}

void SoftDisplay::DoTextColor(std::uint32_t bgr) {
  textColor_ = bgr;
}

void SoftDisplay::DoTextFont(const std::string& face) {
  font_ = FontFor(face);
}

void SoftDisplay::DoBlit(std::int32_t x, std::int32_t y, int index, Rect src) {
  SDL_Surface* s = surfaces_[index];
  if (s == nullptr || back_ == nullptr) return;
  SDL_Rect from{src.Left, src.Top, src.Right - src.Left, src.Bottom - src.Top};
  SDL_Rect to{x, y, from.w, from.h};
  SDL_BlitSurface(s, &from, back_, &to);
}

void SoftDisplay::DoText(std::int32_t x, std::int32_t y, const std::string& utf8) {
  if (back_ == nullptr || font_ == nullptr || utf8.empty()) return;
  std::string key = std::to_string(reinterpret_cast<std::uintptr_t>(font_)) + ':' +
                    std::to_string(textColor_) + ':' + utf8;
  auto it = textCache_.find(key);
  if (it == textCache_.end()) {
    if (textCache_.size() >= kTextCacheLimit) {
      for (auto& [k, s] : textCache_) SDL_FreeSurface(s);
      textCache_.clear();
    }
    const SDL_Color colour{static_cast<Uint8>(textColor_ & 0xFF),
                           static_cast<Uint8>((textColor_ >> 8) & 0xFF),
                           static_cast<Uint8>((textColor_ >> 16) & 0xFF), 255};
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(font_, utf8.c_str(), colour);
    if (rendered == nullptr) return;
    it = textCache_.emplace(std::move(key), rendered).first;
  }
  SDL_Rect to{x, y, it->second->w, it->second->h};
  SDL_BlitSurface(it->second, nullptr, back_, &to);
}

void SoftDisplay::DoPresent() {
  if (back_ == nullptr) return;
  if (keepFront_) {
    if (front_ == nullptr)
      front_ = SDL_CreateRGBSurfaceWithFormat(0, kScreenW, kScreenH, 16, SDL_PIXELFORMAT_RGB565);
    if (front_ != nullptr) SDL_BlitSurface(back_, nullptr, front_, nullptr);
  }
  if (onPresent) onPresent(back_);
}

void SoftDisplay::DoRelease() {
  if (onRelease) onRelease();
}

}  // namespace korvalin
