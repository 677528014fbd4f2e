#include "text.hpp"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace kc {

namespace {

// Fontconfig picks the nearest installed match, so an unknown family usually yields a substitute
// font rather than the exception. The cache has no lock of its own: it is reached through
// open_font, whose callers hold font_lock().
std::string font_file(const std::string& font_name) {
  static std::map<std::string, std::string> cache;
  if (auto it = cache.find(font_name); it != cache.end()) return it->second;
  FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(font_name.c_str()));
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult res = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pat, &res);
  std::string path;
  FcChar8* file = nullptr;
  if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
    path = reinterpret_cast<const char*>(file);
  // The string in `file` belongs to `match`, so the path is copied out before the pattern is
  // destroyed.
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(pat);
  if (path.empty()) throw std::runtime_error("no font found for " + font_name);
  cache[font_name] = path;
  return path;
}

std::map<std::pair<std::string, int>, TTF_Font*>& fonts() {
  static std::map<std::pair<std::string, int>, TTF_Font*> f;
  return f;
}

// The map owns each handle until close_fonts, so callers must not close what they get. A failed
// open throws before anything is stored.
TTF_Font* open_font(const std::string& font_name, int pt) {
  if (!TTF_WasInit() && TTF_Init() != 0) throw std::runtime_error(TTF_GetError());
  auto key = std::make_pair(font_name, pt);
  if (auto it = fonts().find(key); it != fonts().end()) return it->second;
  TTF_Font* f = TTF_OpenFont(font_file(font_name).c_str(), pt);
  if (!f) throw std::runtime_error(TTF_GetError());
  TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
  fonts()[key] = f;
  return f;
}

struct Mask {
  int w = 0, h = 0;
  std::vector<float> a;
};

// Fonts and FreeType are shared: one text is rasterised at a time.
std::mutex& font_lock() {
  static std::mutex m;
  return m;
}

Mask render_mask(const std::string& text, const std::string& font_name, int pt) {
  // The mutex is not recursive: code already holding it must not call render_mask.
  std::lock_guard<std::mutex> guard(font_lock());
  TTF_Font* f = open_font(font_name, pt);
  SDL_Surface* raw = TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255});
  if (!raw) throw std::runtime_error(TTF_GetError());
  // RGBA32 fixes the byte order on every platform, so coverage is the fourth byte of each pixel
  // below.
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  Mask m;
  m.w = s->w;
  m.h = s->h;
  m.a.resize(static_cast<std::size_t>(m.w) * m.h);
  for (int y = 0; y < m.h; ++y) {
    const auto* row = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch;
    for (int x = 0; x < m.w; ++x)
      m.a[static_cast<std::size_t>(y) * m.w + x] = row[x * 4 + 3] / 255.f;
  }
  SDL_FreeSurface(s);
  return m;
}

// Felzenszwalb & Huttenlocher squared distance transform along one line.
void edt1d(const std::vector<float>& f, std::vector<float>& d, int n) {
  std::vector<int> v(n);
  std::vector<float> z(n + 1);
  auto cross = [&](int q, int p) {
    return ((f[q] + static_cast<float>(q * q)) - (f[p] + static_cast<float>(p * p))) /
           (2.f * static_cast<float>(q - p));
  };
  int k = 0;
  v[0] = 0;
  z[0] = -std::numeric_limits<float>::infinity();
  z[1] = std::numeric_limits<float>::infinity();
  for (int q = 1; q < n; ++q) {
    float s = cross(q, v[k]);
    // A newcomer that crosses before the last parabola's own start hides it completely, so that
    // one is dropped. z[0] is minus infinity, which stops k from going below 0.
    while (s <= z[k]) {
      --k;
      s = cross(q, v[k]);
    }
    ++k;
    v[k] = q;
    z[k] = s;
    z[k + 1] = std::numeric_limits<float>::infinity();
  }
  k = 0;
  for (int q = 0; q < n; ++q) {
    while (z[k + 1] < static_cast<float>(q)) ++k;
    const float dq = static_cast<float>(q - v[k]);
    d[q] = dq * dq + f[v[k]];
  }
}

// Columns go first, then rows over their squared results; the root waits for the last pass because
// edt1d adds squares. With a seed at (0, 0), pixel (3, 4) gets 16 from its column, then 9 + 16 =
// 25, hence 5.
std::vector<float> edt2d(const std::vector<bool>& seed, int w, int h) {
  // Large but finite: two true infinities would subtract to NaN in edt1d.
  const float inf = 1e12f;
  std::vector<float> g(static_cast<std::size_t>(w) * h);
  for (std::size_t i = 0; i < g.size(); ++i) g[i] = seed[i] ? 0 : inf;
  std::vector<float> f(std::max(w, h)), d(std::max(w, h));
  for (int x = 0; x < w; ++x) {
    for (int y = 0; y < h; ++y) f[y] = g[static_cast<std::size_t>(y) * w + x];
    edt1d(f, d, h);
    for (int y = 0; y < h; ++y) g[static_cast<std::size_t>(y) * w + x] = d[y];
  }
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) f[x] = g[static_cast<std::size_t>(y) * w + x];
    edt1d(f, d, w);
    for (int x = 0; x < w; ++x) g[static_cast<std::size_t>(y) * w + x] = std::sqrt(d[x]);
  }
  return g;
}

struct Field {
  int w = 0, h = 0;
  std::vector<float> d;  // signed distance in master pixels
  float sample(float x, float y) const {
    const float cx = std::clamp(x, 0.f, static_cast<float>(w - 1));
    const float cy = std::clamp(y, 0.f, static_cast<float>(h - 1));
    // Stopping at w - 2 keeps x0 + 1 inside the grid: with w = 10 and x = 9, x0 is 8 and tx is 1,
    // which reads column 9 alone. Both sides must be at least 2 long, which the padding in
    // text_sdf ensures.
    const int x0 = std::min(static_cast<int>(cx), w - 2),
              y0 = std::min(static_cast<int>(cy), h - 2);
    const float tx = cx - x0, ty = cy - y0;
    auto at = [&](int i, int j) { return d[static_cast<std::size_t>(j) * w + i]; };
    const float v = (at(x0, y0) * (1 - tx) + at(x0 + 1, y0) * tx) * (1 - ty) +
                    (at(x0, y0 + 1) * (1 - tx) + at(x0 + 1, y0 + 1) * tx) * ty;
    return v + len(x - cx, y - cy);
  }
};

// A text's distance field in master pixels and where its ink lies in the master raster.
struct Ink {
  std::shared_ptr<Field> field;
  int x0 = 0, y0 = 0;  // top-left of the ink in the raster
  float w = 0, h = 0;  // size of the ink
  static constexpr int pad = 24;
};

Ink ink_field(const std::string& text, const TextFit& fit) {
  const Mask m = render_mask(text, fit.font, fit.size);
  int x0 = m.w, y0 = m.h, x1 = -1, y1 = -1;
  for (int y = 0; y < m.h; ++y)
    for (int x = 0; x < m.w; ++x)
      if (m.a[static_cast<std::size_t>(y) * m.w + x] > 0.02f) {
        x0 = std::min(x0, x), x1 = std::max(x1, x);
        y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
  if (x1 < 0) throw std::runtime_error("no ink for text '" + text + "'");
  const int pad = Ink::pad;
  auto field = std::make_shared<Field>();
  field->w = x1 - x0 + 1 + 2 * pad;
  field->h = y1 - y0 + 1 + 2 * pad;
  const std::size_t n = static_cast<std::size_t>(field->w) * field->h;
  std::vector<float> alpha(n, 0);
  std::vector<bool> in(n), out(n);
  for (int y = 0; y < field->h; ++y)
    for (int x = 0; x < field->w; ++x) {
      const int sx = x - pad + x0, sy = y - pad + y0;
      float a = 0;
      if (sx >= 0 && sy >= 0 && sx < m.w && sy < m.h)
        a = m.a[static_cast<std::size_t>(sy) * m.w + sx];
      const std::size_t i = static_cast<std::size_t>(y) * field->w + x;
      alpha[i] = a;
      in[i] = a >= 0.5f;
      out[i] = !in[i];
    }
  const auto to_in = edt2d(in, field->w, field->h);
  const auto to_out = edt2d(out, field->w, field->h);
  field->d.resize(n);
  for (std::size_t i = 0; i < n; ++i)
    field->d[i] = in[i] ? -(to_out[i] - 0.5f) - (alpha[i] - 0.5f) * 0.5f
                        : (to_in[i] - 0.5f) + (0.5f - alpha[i]) * 0.5f;
  return {field, x0, y0, static_cast<float>(x1 - x0 + 1), static_cast<float>(y1 - y0 + 1)};
}

// The ink's top-left corner at (ox, oy), scaled by sx across and sy down.
Sdf placed(const Ink& ink, float ox, float oy, float sx, float sy) {
  const float ds = std::min(sx, sy);
  return [field = ink.field, ox, oy, sx, sy, ds, pad = Ink::pad](float x, float y) {
    return field->sample((x - ox) / sx + pad, (y - oy) / sy + pad) * ds;
  };
}

}  // namespace

Sdf text_sdf(const std::string& text, float bx, float by, float bw, float bh, const TextFit& fit) {
  const Ink ink = ink_field(text, fit);
  const float iw = ink.w, ih = ink.h;
  float sx = bw / iw, sy = bh / ih;
  if (fit.keep_aspect) sx = sy = std::min(sx, sy);
  const float ox = bx + (bw - iw * sx) / 2, oy = by + (bh - ih * sy) / 2;
  return placed(ink, ox, oy, sx, sy);
}

Sdf text_sdf_like(const std::string& text, const std::string& like, float bx, float by, float bw,
                  float bh, const TextFit& fit) {
  if (text == like) return text_sdf(text, bx, by, bw, bh, fit);
  const Ink model = ink_field(like, fit);
  const Ink ink = ink_field(text, fit);
  const float s = std::min(bw / model.w, bh / model.h);
  // The raster's top line stands where the model's does, so both lines share a baseline.
  const float line_top = by + (bh - model.h * s) / 2 - static_cast<float>(model.y0) * s;
  if (ink.w * s > bw + 0.5f || line_top + (static_cast<float>(ink.y0) + ink.h) * s > by + bh + 0.5f)
    throw std::runtime_error("'" + text + "' does not fit where '" + like + "' stands: shorten it");
  return placed(ink, bx + (bw - ink.w * s) / 2, line_top + static_cast<float>(ink.y0) * s, s, s);
}

void draw_label(Image& img, int x, int y, const std::string& text, Rgb c, int pt,
                const std::string& font) {
  if (text.empty()) return;
  const Mask m = render_mask(text, font, pt);
  for (int j = 0; j < m.h; ++j)
    for (int i = 0; i < m.w; ++i)
      img.over(x + i, y + j, c, m.a[static_cast<std::size_t>(j) * m.w + i]);
}

int label_width(const std::string& text, int pt, const std::string& font) {
  std::lock_guard<std::mutex> guard(font_lock());
  int w = 0, h = 0;
  TTF_SizeUTF8(open_font(font, pt), text.c_str(), &w, &h);
  return w;
}

void close_fonts() {
  // Fonts must be closed while SDL_ttf is still running, hence before TTF_Quit. Emptying the map
  // keeps a later open_font from returning a closed handle.
  for (auto& [k, f] : fonts()) TTF_CloseFont(f);
  fonts().clear();
  if (TTF_WasInit()) TTF_Quit();
  FcFini();
}

}  // namespace kc
