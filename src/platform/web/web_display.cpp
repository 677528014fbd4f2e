#include "platform/web/web_display.h"

#include <emscripten.h>

#include "display/changed_boxes.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#include <stb_image.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <unordered_map>

// Puts the rectangles of the 800 × 600 RGBA frame that changed on the page's canvas: `boxes`
// holds `count` of them, each x0, y0, x1, y1. The page reads the frame where it lies in the
// program's memory.
EM_JS(void, korvalin_show_boxes, (const void* rgba, const int* boxes, int count), {
  Module.korvalinShowBoxes(HEAPU8.buffer, rgba,
                           HEAP32.subarray(boxes >> 2, (boxes >> 2) + count * 4));
});
EM_JS(void, korvalin_show_game, (), { Module.korvalinShowGame(); });
EM_JS(void, korvalin_release, (), { Module.korvalinRelease(); });

namespace korvalin {

namespace {
// Game text is 9.75 points at 96 dots per inch: 13 pixels.
constexpr float kTextPixels = 13;
constexpr int kMaxBitmapSide = 4096;

std::uint16_t To565(unsigned r, unsigned g, unsigned b) {
  return static_cast<std::uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

std::vector<unsigned char> ReadWhole(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return {};
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The next code point of a UTF-8 text; a stray byte stands for itself.
std::uint32_t NextCodePoint(std::string_view s, std::size_t& i) {
  const auto c = static_cast<unsigned char>(s[i++]);
  int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
  std::uint32_t cp = more == 3 ? c & 0x07u : more == 2 ? c & 0x0Fu : more == 1 ? c & 0x1Fu : c;
  for (; more > 0 && i < s.size(); --more)
    cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3Fu);
  return cp;
}
}  // namespace

namespace {
struct Glyph {
  int w = 0, h = 0, x = 0, y = 0;
  std::vector<unsigned char> alpha;
};
}  // namespace

struct WebDisplay::Font {
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
  float scale = 1;
  int ascent = 0;
  // Each glyph is drawn once for each quarter of a pixel it may start at.
  std::unordered_map<int, Glyph> glyphs;

  const Glyph& GlyphAt(int glyph, float fraction) {
    const int quarter = std::clamp(static_cast<int>(fraction * 4), 0, 3);
    auto [it, fresh] = glyphs.try_emplace(glyph * 4 + quarter);
    if (fresh) {
      Glyph& g = it->second;
      unsigned char* alpha = stbtt_GetGlyphBitmapSubpixel(
          &info, scale, scale, static_cast<float>(quarter) / 4, 0, glyph, &g.w, &g.h, &g.x, &g.y);
      if (alpha != nullptr)
        g.alpha.assign(alpha, alpha + static_cast<std::ptrdiff_t>(g.w) * g.h);
      else
        g.w = g.h = 0;
      stbtt_FreeBitmap(alpha, nullptr);
    }
    return it->second;
  }
};

WebDisplay::WebDisplay() : pictures_(static_cast<size_t>(Sheet::Count) * kMaxSlot) {}
WebDisplay::~WebDisplay() = default;

std::string WebDisplay::FontFileFor(const std::string& face) {
  // The faces the desktop's font matching picks for these names.
  if (face == "Courier New") return "/fonts/LiberationMono-Bold.ttf";
  return "/fonts/DejaVuSans-Bold.ttf";
}

WebDisplay::Font* WebDisplay::FontFor(const std::string& face) {
  auto it = fonts_.find(face);
  if (it != fonts_.end()) return it->second.get();
  auto font = std::make_unique<Font>();
  const std::string file = FontFileFor(face);
  font->data = ReadWhole(file);
  if (font->data.empty() || stbtt_InitFont(&font->info, font->data.data(), 0) == 0)
    throw GameError("no font for \"" + face + "\" (" + file + ")");
  font->scale = stbtt_ScaleForMappingEmToPixels(&font->info, kTextPixels);
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&font->info, &ascent, &descent, &gap);
  font->ascent = static_cast<int>(ascent * font->scale + 0.5f);
  return (fonts_[face] = std::move(font)).get();
}

void WebDisplay::DoSetUp() {
  if (back_.empty()) {
    back_.assign(static_cast<size_t>(kScreenW) * kScreenH, 0);
    shown_.assign(back_.size(), 0);
    rgba_.assign(back_.size(), 0xFF000000u);
    // Each 16-bit colour widened as the desktop's window does: the top bits repeated below.
    toRgba_.resize(1 << 16);
    for (std::uint32_t v = 0; v < toRgba_.size(); ++v) {
      const std::uint32_t r = (v >> 11) & 0x1F, g = (v >> 5) & 0x3F, b = v & 0x1F;
      toRgba_[v] =
          0xFF000000u | ((b << 3 | b >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (r << 3 | r >> 2);
    }
  }
  shownWhole_ = false;
  sincePresent_.MarkAll();
  korvalin_show_game();
}

SurfaceSize WebDisplay::DoLoad(int index, const std::filesystem::path& file) {
  const std::vector<unsigned char> bytes = ReadWhole(file);
  int w = 0, h = 0, n = 0;
  if (bytes.size() < 2 || bytes[0] != 'B' || bytes[1] != 'M')
    throw GameError("cannot load bitmap " + file.string() + ": not a BMP picture");
  if (stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n) == 0 ||
      w > kMaxBitmapSide || h > kMaxBitmapSide)
    throw GameError("cannot load bitmap " + file.string() + ": not a picture of at most " +
                    std::to_string(kMaxBitmapSide) + " pixels on a side");
  unsigned char* rgb =
      stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n, 3);
  if (rgb == nullptr)
    throw GameError("cannot load bitmap " + file.string() + ": " + stbi_failure_reason());
  Picture& p = pictures_[static_cast<size_t>(index)];
  p = Picture{};
  p.w = w;
  p.h = h;
  p.load = ++loads_;
  p.pixels.resize(static_cast<size_t>(w) * h);
  for (size_t i = 0; i < p.pixels.size(); ++i)
    p.pixels[i] = To565(rgb[i * 3], rgb[i * 3 + 1], rgb[i * 3 + 2]);
  stbi_image_free(rgb);
  return {w, h};
}

void WebDisplay::DoSetKey(int index) {
  // The key leaves out the pixels that are 0 in 16 bits.
  Picture& p = pictures_[static_cast<size_t>(index)];
  p.keyed = true;
  p.runs.Build(p.pixels.data(), p.w, p.h, p.w);
  p.wholeScreenTiles.reset();
}

void WebDisplay::DoClear() {
  // Done at the next drawing, unless that covers the whole screen (each pass's background).
  clearPending_ = true;
}

void WebDisplay::Clear() {
  if (!clearPending_) return;
  clearPending_ = false;
  std::fill(back_.begin(), back_.end(), 0);
  sincePresent_.MarkAll();
  overBase_.MarkAll();
  baseIndex_ = -1;
}

void WebDisplay::Touched(int x0, int y0, int x1, int y1) {
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, kScreenW);
  y1 = std::min(y1, kScreenH);
  sincePresent_.Mark(x0, y0, x1, y1);
  overBase_.Mark(x0, y0, x1, y1);
}

void WebDisplay::LayBase(int index, Rect src) {
  const Picture& p = pictures_[static_cast<size_t>(index)];
  clearPending_ = false;
  const std::uint16_t* from = p.pixels.data() + src.Top * p.w + src.Left;
  if (baseIndex_ != index || baseLoad_ != p.load || baseLeft_ != src.Left || baseTop_ != src.Top ||
      overBase_.all) {
    for (int r = 0; r < kScreenH; ++r)
      std::memcpy(back_.data() + r * kScreenW, from + r * p.w, kScreenW * 2);
    sincePresent_.MarkAll();
  } else {
    // The same picture as under the frame before: it goes back only on the tiles that frame
    // drew on, those side by side in one copy a row (the rest of a tile is that picture
    // already).
    for (int r = 0; r < FrameDamage::kRows; ++r) {
      const int y0 = r * FrameDamage::kTileH, y1 = std::min(kScreenH, y0 + FrameDamage::kTileH);
      for (int c = 0; c < FrameDamage::kCols;) {
        if (!overBase_.Has(c, r)) {
          ++c;
          continue;
        }
        int end = c + 1;
        while (end < FrameDamage::kCols && overBase_.Has(end, r)) ++end;
        const int x = c * FrameDamage::kTileW, n = (end - c) * FrameDamage::kTileW;
        for (int y = y0; y < y1; ++y)
          std::memcpy(back_.data() + y * kScreenW + x, from + y * p.w + x,
                      static_cast<size_t>(n) * 2);
        c = end;
      }
    }
    sincePresent_.Add(overBase_);
  }
  baseIndex_ = index;
  baseLoad_ = p.load;
  baseLeft_ = src.Left;
  baseTop_ = src.Top;
  overBase_.Clear();
}

void WebDisplay::DoTextColor(std::uint32_t bgr) {
  textColor_ = bgr;
}

void WebDisplay::DoTextFont(const std::string& face) {
  font_ = FontFor(face);
}

// The caller has checked that the source rectangle lies in the picture and the copy wholly on
// the screen.
void WebDisplay::DoBlit(std::int32_t x, std::int32_t y, int index, Rect src) {
  Picture& p = pictures_[static_cast<size_t>(index)];
  if (p.pixels.empty() || back_.empty()) return;
  const int w = src.Right - src.Left, h = src.Bottom - src.Top;
  // A picture over the whole screen hides all that was there; so does a keyed one over a
  // cleared screen (each pass's background), its key being the clear's black.
  if (x == 0 && y == 0 && w == kScreenW && h == kScreenH && (!p.keyed || clearPending_))
    return LayBase(index, src);
  Clear();
  // A keyed picture touches only its opaque runs: the screen's frame, drawn over every pass,
  // is its border only. Its tiles over the whole screen are found once.
  if (!p.keyed) {
    Touched(x, y, x + w, y + h);
  } else if (x == 0 && y == 0 && w == kScreenW && h == kScreenH && src.Left == 0 && src.Top == 0) {
    if (!p.wholeScreenTiles) {
      auto tiles = std::make_unique<FrameDamage>();
      tiles->Clear();
      for (int r = 0; r < h; ++r)
        p.runs.ForEachSpan(r, 0, w, [&](int a, int b) { tiles->Mark(a, r, b, r + 1); });
      p.wholeScreenTiles = std::move(tiles);
    }
    sincePresent_.Add(*p.wholeScreenTiles);
    overBase_.Add(*p.wholeScreenTiles);
  } else {
    for (int r = 0; r < h; ++r)
      p.runs.ForEachSpan(src.Top + r, src.Left, src.Right, [&](int a, int b) {
        Touched(x + a - src.Left, y + r, x + b - src.Left, y + r + 1);
      });
  }
  if (!p.keyed && w == kScreenW && p.w == kScreenW) {
    // Whole rows on both sides: one copy, not one per row, each of which would go out to
    // JavaScript.
    std::memcpy(back_.data() + y * kScreenW, p.pixels.data() + src.Top * p.w,
                static_cast<size_t>(w) * static_cast<size_t>(h) * 2);
    return;
  }
  for (int r = 0; r < h; ++r) {
    const std::uint16_t* in = p.pixels.data() + (src.Top + r) * p.w + src.Left;
    std::uint16_t* out = back_.data() + (y + r) * kScreenW + x;
    if (!p.keyed) {
      std::memcpy(out, in, static_cast<size_t>(w) * 2);
      continue;
    }
    // Column c of the picture lands on out[c - src.Left].
    p.runs.ForEachSpan(src.Top + r, src.Left, src.Right, [&](int a, int b) {
      std::memcpy(out + (a - src.Left), in + (a - src.Left), static_cast<size_t>(b - a) * 2);
    });
  }
}

void WebDisplay::DoText(std::int32_t x, std::int32_t y, std::string_view utf8) {
  if (back_.empty() || font_ == nullptr || utf8.empty()) return;
  Clear();
  const unsigned tr = textColor_ & 0xFF, tg = (textColor_ >> 8) & 0xFF,
                 tb = (textColor_ >> 16) & 0xFF;
  float penX = static_cast<float>(x);
  const int baseline = y + font_->ascent;
  std::uint32_t previous = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    const std::uint32_t cp = NextCodePoint(utf8, i);
    const int glyph = stbtt_FindGlyphIndex(&font_->info, static_cast<int>(cp));
    if (previous != 0)
      penX += font_->scale * static_cast<float>(stbtt_GetGlyphKernAdvance(
                                 &font_->info, static_cast<int>(previous), glyph));
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&font_->info, glyph, &advance, &bearing);
    const Glyph& g = font_->GlyphAt(glyph, penX - static_cast<float>(static_cast<int>(penX)));
    const int gw = g.w, gh = g.h;
    const unsigned char* alpha = g.alpha.data();
    const int ox = static_cast<int>(penX) + g.x, oy = baseline + g.y;
    if (gw > 0 && gh > 0) Touched(ox, oy, ox + gw, oy + gh);
    for (int r = 0; r < gh; ++r) {
      const int py = oy + r;
      if (py < 0 || py >= kScreenH) continue;
      for (int c = 0; c < gw; ++c) {
        const int px = ox + c;
        const unsigned a = alpha[r * gw + c];
        if (px < 0 || px >= kScreenW || a == 0) continue;
        std::uint16_t& d = back_[static_cast<size_t>(py) * kScreenW + px];
        const unsigned dr = (d >> 11) << 3, dg = ((d >> 5) & 0x3F) << 2, db = (d & 0x1F) << 3;
        d = To565((tr * a + dr * (255 - a)) / 255, (tg * a + dg * (255 - a)) / 255,
                  (tb * a + db * (255 - a)) / 255);
      }
    }
    penX += font_->scale * static_cast<float>(advance);
    previous = static_cast<std::uint32_t>(glyph);
  }
}

void WebDisplay::DoPresent() {
  if (back_.empty()) return;
  Clear();
  // Only what changed is widened and sent, as the desktop's window sends only its damage.
  FindChangedBoxes(back_.data(), shown_.data(), !shownWhole_, boxes_, &sincePresent_);
  shownWhole_ = true;
  sincePresent_.Clear();
  for (const Box& b : boxes_)
    for (int y = b.y0; y < b.y1; ++y)
      for (size_t i = static_cast<size_t>(y) * kScreenW + static_cast<size_t>(b.x0),
                  end = i + static_cast<size_t>(b.x1 - b.x0);
           i < end; ++i)
        rgba_[i] = toRgba_[back_[i]];
  static_assert(sizeof(Box) == 4 * sizeof(int));
  korvalin_show_boxes(rgba_.data(), reinterpret_cast<const int*>(boxes_.data()),
                      static_cast<int>(boxes_.size()));
}

void WebDisplay::DoRelease() {
  korvalin_release();
}

}  // namespace korvalin
