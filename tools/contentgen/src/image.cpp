/*
 * Implements the float canvas, the shapes and noise drawn on it, and its export to BMP and PNG. A
 * shape is a function from a point to a signed distance; paint() and glow() sample it at pixel
 * centres through near_shape() and blend the result with Image::over() or Image::add(). Colours
 * are stored straight, not multiplied by alpha, and may exceed 1 until export clamps and rounds
 * them. Both the BMP and the PNG game view take their bytes from game_pixels(). Noise depends on
 * its arguments alone, so equal inputs give equal pictures.
 */
#include "image.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace kc {

Rgb hex(std::uint32_t rgb) {
  return {static_cast<float>((rgb >> 16) & 0xff) / 255.f,
          static_cast<float>((rgb >> 8) & 0xff) / 255.f, static_cast<float>(rgb & 0xff) / 255.f};
}

// Hue wraps, so -0.25 acts as 0.75. For h = 0.25 and s = v = 1, hh is 1.5, which selects case 1
// with f = 0.5 and gives (0.5, 1, 0).
Rgb hsv(float h, float s, float v) {
  h = h - std::floor(h);
  const float hh = h * 6.f;
  // A tiny negative hue can round to exactly 1 after wrapping; the modulo sends the resulting 6
  // back to sector 0.
  const int i = static_cast<int>(hh) % 6;
  const float f = hh - std::floor(hh);
  const float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  switch (i) {
    case 0:
      return {v, t, p};
    case 1:
      return {q, v, p};
    case 2:
      return {p, v, t};
    case 3:
      return {p, q, v};
    case 4:
      return {t, p, v};
    default:
      return {v, p, q};
  }
}

Rgb shade(Rgb c, float k) {
  if (k >= 0) return mix(c, Rgb{1, 1, 1}, std::min(k, 1.f));
  return c * std::max(0.f, 1 + k);
}

float luma(Rgb c) {
  return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
}

float clamp01(float v) {
  return v < 0 ? 0 : (v > 1 ? 1 : v);
}

// e0 and e1 must differ, because their difference is the divisor.
float smoothstep(float e0, float e1, float x) {
  const float t = clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}

Image::Image(int w, int h) : w_(w), h_(h), px_(static_cast<std::size_t>(w) * h, Rgba{{}, 0}) {}

void Image::fill(Rgb c, float a) {
  for (auto& p : px_) p = {c, a};
}

// Pixels outside the canvas are ignored, so shapes may cross its border. Colours are straight, so
// the blend weights by alpha and divides by the resulting alpha: 0.5 over 0.5 gives alpha 0.75,
// with the new colour counting two thirds and the old one third.
void Image::over(int x, int y, Rgb c, float a) {
  if (!inside(x, y) || a <= 0) return;
  a = std::min(a, 1.f);
  Rgba& d = at(x, y);
  const float oa = a + d.a * (1 - a);
  if (oa <= 0) return;
  d.c = (c * a + d.c * (d.a * (1 - a))) * (1 / oa);
  d.a = oa;
}

void Image::add(int x, int y, Rgb c, float a) {
  if (!inside(x, y) || a <= 0) return;
  Rgba& d = at(x, y);
  if (d.a <= 0) {
    d.c = c;
    d.a = std::min(a, 1.f);
    return;
  }
  // Dividing by alpha makes the visible product of colour and alpha grow by c * a: with d.a = 0.5
  // and a = 0.2 the colour gains 0.4c, which shows as 0.2c. The lower bound keeps the quotient
  // finite on nearly transparent pixels.
  d.c = d.c + c * (a / std::max(d.a, 1e-3f));
  d.a = std::min(1.f, std::max(d.a, a));
}

void Image::draw(const Image& src, int dx, int dy, float opacity) {
  for (int y = 0; y < src.h(); ++y)
    for (int x = 0; x < src.w(); ++x) {
      const Rgba& s = src.at(x, y);
      over(x + dx, y + dy, s.c, s.a * opacity);
    }
}

void Image::draw_add(const Image& src, int dx, int dy, float opacity) {
  for (int y = 0; y < src.h(); ++y)
    for (int x = 0; x < src.w(); ++x) {
      const Rgba& s = src.at(x, y);
      add(x + dx, y + dy, s.c * s.a, opacity);
    }
}

// Averages n x n bilinear samples for each target pixel. The source must hold at least one pixel,
// or the clamps below get an upper bound under their lower one.
Image Image::resized(int nw, int nh) const {
  Image out(nw, nh);
  const float sx = static_cast<float>(w_) / nw, sy = static_cast<float>(h_) / nh;
  // Box filter when shrinking, bilinear when growing.
  for (int y = 0; y < nh; ++y)
    for (int x = 0; x < nw; ++x) {
      Rgb acc{};
      float aa = 0, wsum = 0;
      // The larger scale sets the sample count per axis: 100 to 25 pixels gives n = 4, so 16
      // samples, while enlarging gives n = 1.
      const int n = std::max(1, static_cast<int>(std::ceil(std::max(sx, sy))));
      for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
          // The final -0.5 moves from pixel edges to pixel centres, so at equal size fx is x
          // itself and the image is copied unchanged.
          const float fx = (x + (i + 0.5f) / n) * sx - 0.5f;
          const float fy = (y + (j + 0.5f) / n) * sy - 0.5f;
          const int x0 = std::clamp(static_cast<int>(std::floor(fx)), 0, w_ - 1);
          const int y0 = std::clamp(static_cast<int>(std::floor(fy)), 0, h_ - 1);
          const int x1 = std::min(x0 + 1, w_ - 1), y1 = std::min(y0 + 1, h_ - 1);
          const float tx = clamp01(fx - std::floor(fx)), ty = clamp01(fy - std::floor(fy));
          const Rgba* q[4] = {&at(x0, y0), &at(x1, y0), &at(x0, y1), &at(x1, y1)};
          const float wq[4] = {(1 - tx) * (1 - ty), tx * (1 - ty), (1 - tx) * ty, tx * ty};
          for (int k = 0; k < 4; ++k) {
            // Weighting by alpha stops the hidden colour of transparent pixels from bleeding into
            // edges. The division by aa below restores a straight colour.
            acc = acc + q[k]->c * (q[k]->a * wq[k]);
            aa += q[k]->a * wq[k];
          }
          wsum += 1;
        }
      Rgba& o = out.at(x, y);
      o.a = aa / wsum;
      o.c = aa > 0 ? acc * (1 / aa) : Rgb{};
    }
  return out;
}

// The rectangle may reach past the source, even with a negative origin; those parts stay
// transparent.
Image Image::cropped(int x0, int y0, int cw, int ch) const {
  Image out(cw, ch);
  for (int y = 0; y < ch; ++y)
    for (int x = 0; x < cw; ++x)
      if (inside(x + x0, y + y0)) out.at(x, y) = at(x + x0, y + y0);
  return out;
}

void Image::cut_alpha(float threshold) {
  for (auto& p : px_)
    if (p.a < threshold) p = {{}, 0};
}

std::vector<std::uint8_t> Image::game_pixels() const {
  std::vector<std::uint8_t> out(static_cast<std::size_t>(w_) * h_ * 3, 0);
  for (std::size_t i = 0; i < px_.size(); ++i) {
    const Rgba& p = px_[i];
    if (p.a < 0.3f) continue;  // transparent: stays pure black
    // Multiplying by alpha amounts to compositing over black, so half-transparent edges come out
    // darker.
    const float k = std::min(p.a, 1.f);
    auto q = [k](float v) { return static_cast<int>(std::lround(clamp01(v * k) * 255.f)); };
    int r = q(p.c.r), g = q(p.c.g), b = q(p.c.b);
    // The limits fit a 5-6-5 layout: 7 >> 3 and 3 >> 2 are both 0, while 8 leaves a bit in each
    // channel. Without this, a dark visible pixel would read as transparent.
    if (r < 8 && g < 4 && b < 8) r = g = b = 8;  // would vanish as 16-bit zero
    out[i * 3] = static_cast<std::uint8_t>(r);
    out[i * 3 + 1] = static_cast<std::uint8_t>(g);
    out[i * 3 + 2] = static_cast<std::uint8_t>(b);
  }
  return out;
}

namespace {
// Writes the low byte first whatever the host byte order, as BMP requires.
void put16(std::vector<std::uint8_t>& v, std::uint32_t x) {
  v.push_back(x & 0xff);
  v.push_back((x >> 8) & 0xff);
}
void put32(std::vector<std::uint8_t>& v, std::uint32_t x) {
  put16(v, x & 0xffff);
  put16(v, x >> 16);
}
}  // namespace

std::vector<std::uint8_t> encode_bmp(const Image& img) {
  const auto px = img.game_pixels();
  // BMP rows are padded to a multiple of 4 bytes: a width of 5 needs 15, and (15 + 3) & ~3 gives
  // 16.
  const std::uint32_t row = (static_cast<std::uint32_t>(img.w()) * 3 + 3) & ~3u;
  const std::uint32_t data = row * static_cast<std::uint32_t>(img.h());
  std::vector<std::uint8_t> v;
  v.reserve(54 + data);
  v.push_back('B');
  v.push_back('M');
  put32(v, 54 + data);
  put32(v, 0);
  // Pixel data starts after the 14-byte file header and the 40-byte info header.
  put32(v, 54);
  put32(v, 40);
  put32(v, static_cast<std::uint32_t>(img.w()));
  // A positive height declares the rows bottom-up, which is why the loop below starts at the last
  // row.
  put32(v, static_cast<std::uint32_t>(img.h()));
  put16(v, 1);
  put16(v, 24);
  put32(v, 0);  // BI_RGB
  put32(v, data);
  put32(v, 2835);
  put32(v, 2835);
  put32(v, 0);
  put32(v, 0);
  for (int y = img.h() - 1; y >= 0; --y) {
    for (int x = 0; x < img.w(); ++x) {
      const std::size_t i = (static_cast<std::size_t>(y) * img.w() + x) * 3;
      // BMP stores blue first, while game_pixels() delivers red first.
      v.push_back(px[i + 2]);
      v.push_back(px[i + 1]);
      v.push_back(px[i]);
    }
    for (std::uint32_t p = static_cast<std::uint32_t>(img.w()) * 3; p < row; ++p) v.push_back(0);
  }
  return v;
}

void save_bmp(const Image& img, const std::string& path) {
  const auto bytes = encode_bmp(img);
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A failed open also leaves the stream in a failed state, so this one check covers opening and
  // writing.
  if (!f) throw std::runtime_error("cannot write " + path);
}

void save_png(const Image& img, const std::string& path, bool game_view) {
  // RGBA32 means the byte order R, G, B, A on any host, which the bytewise writes below rely on.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, img.w(), img.h(), 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) throw std::runtime_error(SDL_GetError());
  const auto gp = img.game_pixels();
  for (int y = 0; y < img.h(); ++y) {
    // Rows are found by pitch, since a surface row may be longer than 4 bytes times the width.
    auto* row = static_cast<std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch;
    for (int x = 0; x < img.w(); ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * img.w() + x;
      if (game_view) {
        row[x * 4] = gp[i * 3];
        row[x * 4 + 1] = gp[i * 3 + 1];
        row[x * 4 + 2] = gp[i * 3 + 2];
        row[x * 4 + 3] = 255;
      } else {
        const Rgba& p = img.at(x, y);
        row[x * 4] = static_cast<std::uint8_t>(std::lround(clamp01(p.c.r) * 255));
        row[x * 4 + 1] = static_cast<std::uint8_t>(std::lround(clamp01(p.c.g) * 255));
        row[x * 4 + 2] = static_cast<std::uint8_t>(std::lround(clamp01(p.c.b) * 255));
        row[x * 4 + 3] = static_cast<std::uint8_t>(std::lround(clamp01(p.a) * 255));
      }
    }
  }
  const int rc = IMG_SavePNG(s, path.c_str());
  // Freed before the result is checked, so the throwing path does not leak the surface.
  SDL_FreeSurface(s);
  if (rc != 0) throw std::runtime_error("cannot write " + path + ": " + IMG_GetError());
}

// ---- Shapes ----

Sdf circle(float cx, float cy, float r) {
  return [=](float x, float y) { return len(x - cx, y - cy) - r; };
}

Sdf ellipse(float cx, float cy, float rx, float ry) {
  return [=](float x, float y) {
    // Scaled-circle approximation, good enough for sprite sizes.
    const float dx = (x - cx) / rx, dy = (y - cy) / ry;
    // k is 1 on the outline. Dividing by the gradient length g turns the scaled value into pixels;
    // with rx = ry the result is the exact circle distance.
    const float k = len(dx, dy);
    const float gx = dx / rx, gy = dy / ry;
    const float g = len(gx, gy);
    // At the centre the gradient vanishes, so the smaller radius is used as the depth instead of
    // dividing by zero.
    return g > 1e-6f ? (k - 1) * k / g : -std::min(rx, ry);
  };
}

// hw and hh are half sizes, and radius should not exceed the smaller one. With half sizes 10 and 5
// and no rounding, a point offset by (13, 9) has q = (3, 4) and distance 5; the centre gives -5.
Sdf box(float cx, float cy, float hw, float hh, float radius) {
  return [=](float x, float y) {
    const float qx = std::abs(x - cx) - hw + radius, qy = std::abs(y - cy) - hh + radius;
    const float ox = std::max(qx, 0.f), oy = std::max(qy, 0.f);
    return len(ox, oy) + std::min(std::max(qx, qy), 0.f) - radius;
  };
}

Sdf segment(float ax, float ay, float bx, float by, float r) {
  return [=](float x, float y) {
    const float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    const float l2 = dx * dx + dy * dy;
    // Clamping the projection to the end points gives round caps. A segment of zero length becomes
    // a circle of radius r.
    const float h = l2 > 0 ? clamp01((px * dx + py * dy) / l2) : 0;
    return len(px - dx * h, py - dy * h) - r;
  };
}

// The distance is the smallest one to any edge; the sign comes from counting the edges crossed by
// a ray towards +x, odd meaning inside. An empty list skips the loop and yields 1e30, far outside.
Sdf polygon(std::vector<std::pair<float, float>> pts) {
  return [pts = std::move(pts)](float x, float y) {
    const std::size_t n = pts.size();
    float d = 1e30f;
    bool in = false;
    // j trails i and starts at the last point, which closes the outline.
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
      const auto [xi, yi] = pts[i];
      const auto [xj, yj] = pts[j];
      const float ex = xj - xi, ey = yj - yi, wx = x - xi, wy = y - yi;
      const float l2 = ex * ex + ey * ey;
      const float h = l2 > 0 ? clamp01((wx * ex + wy * ey) / l2) : 0;
      d = std::min(d, len(wx - ex * h, wy - ey * h));
      // The first test passes only when the edge straddles y, so yj - yi cannot be zero in the
      // division after it.
      if (((yi > y) != (yj > y)) && (x < (xj - xi) * (y - yi) / (yj - yi) + xi)) in = !in;
    }
    return in ? -d : d;
  };
}

// Alternates outer and inner corners in equal angular steps. With rot = 0 the first tip points up,
// because y grows downward.
Sdf star(float cx, float cy, float r_out, float r_in, int points, float rot) {
  std::vector<std::pair<float, float>> pts;
  for (int i = 0; i < points * 2; ++i) {
    const float a = rot + kPi * static_cast<float>(i) / points;
    const float r = (i % 2 == 0) ? r_out : r_in;
    pts.emplace_back(cx + r * std::sin(a), cy - r * std::cos(a));
  }
  return polygon(std::move(pts));
}

Sdf unite(Sdf a, Sdf b) {
  return [=](float x, float y) { return std::min(a(x, y), b(x, y)); };
}
Sdf intersect(Sdf a, Sdf b) {
  return [=](float x, float y) { return std::max(a(x, y), b(x, y)); };
}
// Negating b swaps its inside and outside. For circles of radius 10 and 8.4, distance 9 gives
// max(-1, -0.6) = -0.6, inside the ring, and distance 5 gives 3.4, in the hole.
Sdf subtract(Sdf a, Sdf b) {
  return [=](float x, float y) { return std::max(a(x, y), -b(x, y)); };
}
// A positive d grows the shape by that many pixels, a negative one shrinks it.
Sdf offset(Sdf a, float d) {
  return [=](float x, float y) { return a(x, y) - d; };
}
Sdf translate(Sdf a, float dx, float dy) {
  return [=](float x, float y) { return a(x - dx, y - dy); };
}

// Uses central differences; the step is not divided out because the result is normalised anyway.
// Where the differences cancel, as at a circle's centre, it returns (0, 0), so callers can't rely
// on unit length.
std::pair<float, float> gradient(const Sdf& s, float x, float y) {
  const float e = 0.35f;
  const float gx = s(x + e, y) - s(x - e, y), gy = s(x, y + e) - s(x, y - e);
  const float l = len(gx, gy);
  if (l < 1e-6f) return {0, 0};
  return {gx / l, gy / l};
}

namespace {

// Visits the pixels that may lie within `reach` of the shape, skipping 8 x 8 tiles whose centre is
// far enough away (distance fields here never overstate the distance by more than the margin).
template <typename F>
void near_shape(const Image& img, const Sdf& s, float reach, F&& visit) {
  constexpr int T = 8;
  // T * 0.7072 is half a tile's diagonal, about 5.66, so a tile is skipped only if even its
  // nearest corner is out of reach, with 2 pixels to spare. Kept tiles still visit pixels beyond
  // reach, so each visitor tests d itself.
  const float skip = reach + T * 0.7072f + 2.f;
  for (int ty = 0; ty < img.h(); ty += T)
    for (int tx = 0; tx < img.w(); tx += T) {
      const int x1 = std::min(tx + T, img.w()), y1 = std::min(ty + T, img.h());
      if (s((tx + x1) * 0.5f, (ty + y1) * 0.5f) > skip) continue;
      for (int y = ty; y < y1; ++y)
        for (int x = tx; x < x1; ++x) visit(x, y, s(x + 0.5f, y + 0.5f));
    }
}

}  // namespace

void paint(Image& img, const Sdf& s, const Shader& shader, float opacity) {
  near_shape(img, s, 0.5f, [&](int x, int y, float d) {
    if (d >= 0.5f) return;
    // A pixel centre on the outline gets coverage 0.5; full coverage starts half a pixel inside.
    const float cov = clamp01(0.5f - d);
    const Rgba c = shader(x + 0.5f, y + 0.5f);
    img.over(x, y, c.c, cov * c.a * opacity);
  });
}

void paint(Image& img, const Sdf& s, Rgb c, float opacity) {
  paint(
      img, s,
      [c](float, float) {
        return Rgba{c, 1};
      },
      opacity);
}

// Strength is full inside the shape and falls with the square outside: halfway to radius a quarter
// remains. With radius 0 the early return keeps the division from being reached.
void glow(Image& img, const Sdf& s, Rgb c, float radius, float strength) {
  near_shape(img, s, radius, [&](int x, int y, float d) {
    if (d >= radius) return;
    const float t = d <= 0 ? 1.f : 1 - d / radius;
    img.add(x, y, c, strength * t * t);
  });
}

float bevel(const Sdf& s, float x, float y, float width, float slope) {
  const float e = -s(x, y);
  // Accepts points up to one pixel outside, so the partly covered edge pixels that paint() draws
  // are shaded too.
  if (e >= width || e < -1) return 0;
  const auto [gx, gy] = gradient(s, x, y);
  const float t = 1 - clamp01(e / width);
  // The surface tilts most at the outline and keeps 35% of that slope at the inner end of the
  // bevel.
  const float k = slope * (0.35f + 0.65f * t);
  float nx = gx * k, ny = gy * k, nz = 1;
  const float nl = std::sqrt(nx * nx + ny * ny + nz * nz);
  nx /= nl, ny /= nl, nz /= nl;
  const float lx = -0.55f, ly = -0.7f, lz = 0.45f;
  const float ll = std::sqrt(lx * lx + ly * ly + lz * lz);
  const float dot = (nx * lx + ny * ly + nz * lz) / ll;
  // Subtracting lz / ll, the brightness of a surface facing the viewer, makes flat areas come out
  // as 0.
  return (dot - lz / ll) * 1.6f;
}

// Highlights stop at 85% of the way to white and shadows at 15% brightness, so some of the base
// colour remains.
Rgb lit(Rgb base, float f) {
  if (f > 0) return mix(base, Rgb{1, 1, 1}, std::min(0.85f, f * 0.9f));
  return base * std::max(0.15f, 1 + f * 0.9f);
}

Rgb sphere_lit(Rgb base, float cx, float cy, float r, float x, float y, float shine,
               float shininess) {
  const float dx = (x - cx) / r, dy = (y - cy) / r;
  const float d2 = dx * dx + dy * dy;
  // Points outside the disc get nz = 0 instead of the root of a negative number.
  const float nz = std::sqrt(std::max(0.f, 1 - d2));
  // This vector is already close to unit length, so it is used without normalising.
  const float lx = -0.45f, ly = -0.6f, lz = 0.66f;
  const float diff = std::max(0.f, dx * lx + dy * ly + nz * lz);
  // Blinn half vector between light and viewer (0, 0, 1).
  float hx = lx, hy = ly, hz = lz + 1;
  const float hl = std::sqrt(hx * hx + hy * hy + hz * hz);
  hx /= hl, hy /= hl, hz /= hl;
  const float sp = std::pow(std::max(0.f, dx * hx + dy * hy + nz * hz), shininess) * shine;
  // Adds up to a quarter of the base colour at the silhouette, where nz is 0, and nothing at the
  // centre.
  const float rim = std::pow(1 - nz, 3.f) * 0.25f;
  Rgb c = base * (0.25f + 0.85f * diff) + Rgb{sp, sp, sp} + base * rim;
  return c;
}

// ---- Noise ----

std::uint32_t hash32(std::uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}

// Nesting the hashes makes the argument order count. Dropping 8 bits leaves 24, which a float
// holds exactly, so the result stays below 1.
float hash01(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  return static_cast<float>(hash32(a * 0x9E3779B1u ^ hash32(b + 0x85EBCA77u * hash32(c + 7u))) >>
                            8) /
         16777216.f;
}

namespace {
// The slope is zero at 0 and 1, so neighbouring noise cells join without visible creases.
float fade(float t) {
  return t * t * t * (t * (t * 6 - 15) + 10);
}
}  // namespace

float value_noise(float x, float y, std::uint32_t seed) {
  const float fx = std::floor(x), fy = std::floor(y);
  // The step through a signed integer matters: converting a negative float straight to unsigned is
  // undefined, while this wraps in a defined way.
  const auto ix = static_cast<std::uint32_t>(static_cast<std::int32_t>(fx));
  const auto iy = static_cast<std::uint32_t>(static_cast<std::int32_t>(fy));
  const float tx = fade(x - fx), ty = fade(y - fy);
  const float a = hash01(ix, iy, seed), b = hash01(ix + 1, iy, seed);
  const float c = hash01(ix, iy + 1, seed), d = hash01(ix + 1, iy + 1, seed);
  return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

// Blends two 2-D noise slices, each with its own seed derived from the integer part of z.
float value_noise3(float x, float y, float z, std::uint32_t seed) {
  const float fz = std::floor(z);
  const auto iz = static_cast<std::uint32_t>(static_cast<std::int32_t>(fz));
  const float tz = fade(z - fz);
  const float a = value_noise(x, y, seed ^ hash32(iz));
  const float b = value_noise(x, y, seed ^ hash32(iz + 1));
  return a + (b - a) * tz;
}

// Dividing by the summed amplitudes keeps the result in the 0..1 range for any octave count; three
// octaves sum to 0.875. At least one octave is needed, or this is 0 / 0.
float fbm(float x, float y, std::uint32_t seed, int octaves) {
  float sum = 0, amp = 0.5f, norm = 0;
  for (int i = 0; i < octaves; ++i) {
    sum += amp * value_noise(x, y, seed + static_cast<std::uint32_t>(i) * 101u);
    norm += amp;
    // A factor slightly off 2 plus a shift keeps the lattice points of successive octaves from
    // lining up.
    x = x * 2.03f + 17.1f;
    y = y * 2.03f - 9.7f;
    amp *= 0.5f;
  }
  return sum / norm;
}

float fbm3(float x, float y, float z, std::uint32_t seed, int octaves) {
  float sum = 0, amp = 0.5f, norm = 0;
  for (int i = 0; i < octaves; ++i) {
    sum += amp * value_noise3(x, y, z, seed + static_cast<std::uint32_t>(i) * 131u);
    norm += amp;
    x = x * 2.01f + 5.3f;
    y = y * 2.01f - 3.1f;
    // z is scaled as well, so when it carries time the fine detail changes faster than the coarse
    // shapes.
    z = z * 2.01f + 1.7f;
    amp *= 0.5f;
  }
  return sum / norm;
}

// The state advances by a fixed odd step and only the output is scrambled, so any seed works,
// including 0.
std::uint32_t Rng::next() {
  // splitmix64
  std::uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return static_cast<std::uint32_t>((z ^ (z >> 31)) >> 32);
}

// Uses 24 bits, as hash01() does, so rounding can't reach 1.
float Rng::uniform() {
  return static_cast<float>(next() >> 8) / 16777216.f;
}

}  // namespace kc
