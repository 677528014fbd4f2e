// Floating-point RGBA canvas, signed-distance shapes and lighting helpers used by every picture.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kc {

constexpr float kPi = 3.14159265358979f;

struct Rgb {
  float r = 0, g = 0, b = 0;
};

// Length of a 2-D vector (std::hypot is exact but slow, and this is called per pixel).
inline float len(float x, float y) {
  return std::sqrt(x * x + y * y);
}

inline Rgb operator+(Rgb a, Rgb b) {
  return {a.r + b.r, a.g + b.g, a.b + b.b};
}
inline Rgb operator-(Rgb a, Rgb b) {
  return {a.r - b.r, a.g - b.g, a.b - b.b};
}
inline Rgb operator*(Rgb a, float k) {
  return {a.r * k, a.g * k, a.b * k};
}
inline Rgb operator*(Rgb a, Rgb b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b};
}
inline Rgb mix(Rgb a, Rgb b, float t) {
  return a + (b - a) * t;
}

// 0xRRGGBB to a colour.
Rgb hex(std::uint32_t rgb);
// Hue in turns (0..1), saturation and value in 0..1.
Rgb hsv(float h, float s, float v);
// Lightens towards white for k > 0, darkens towards black for k < 0.
Rgb shade(Rgb c, float k);
float luma(Rgb c);

float clamp01(float v);
float smoothstep(float e0, float e1, float x);

struct Rgba {
  Rgb c;
  float a = 1;
};

class Image {
 public:
  Image() = default;
  Image(int w, int h);

  int w() const { return w_; }
  int h() const { return h_; }
  bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w_ && y < h_; }

  Rgba& at(int x, int y) { return px_[static_cast<std::size_t>(y) * w_ + x]; }
  const Rgba& at(int x, int y) const { return px_[static_cast<std::size_t>(y) * w_ + x]; }

  void fill(Rgb c, float a = 1);
  // Source-over compositing of a colour with coverage a.
  void over(int x, int y, Rgb c, float a);
  // Additive light (keeps alpha at least a).
  void add(int x, int y, Rgb c, float a);
  // Composites src with its top-left corner at (dx, dy).
  void draw(const Image& src, int dx, int dy, float opacity = 1);
  // Adds src as light with its top-left corner at (dx, dy).
  void draw_add(const Image& src, int dx, int dy, float opacity = 1);
  // Bilinear resize.
  Image resized(int nw, int nh) const;
  Image cropped(int x, int y, int cw, int ch) const;
  // Sets every pixel whose alpha is below the threshold to fully transparent.
  void cut_alpha(float threshold);

  // 24-bit pixels as the game sees them: black where transparent, every visible pixel bright
  // enough to survive the 16-bit conversion. Rows top-down, R G B order.
  std::vector<std::uint8_t> game_pixels() const;

 private:
  int w_ = 0, h_ = 0;
  std::vector<Rgba> px_;
};

// Uncompressed 24-bit BMP of game_pixels().
std::vector<std::uint8_t> encode_bmp(const Image& img);
void save_bmp(const Image& img, const std::string& path);
// PNG with real alpha (for desktop icons and contact sheets).
void save_png(const Image& img, const std::string& path, bool game_view);

// ---- Signed distance shapes (pixel units, negative inside). ----
using Sdf = std::function<float(float, float)>;

Sdf circle(float cx, float cy, float r);
Sdf box(float cx, float cy, float hw, float hh, float radius = 0);
Sdf segment(float ax, float ay, float bx, float by, float r);
Sdf polygon(std::vector<std::pair<float, float>> pts);
Sdf star(float cx, float cy, float r_out, float r_in, int points, float rot);
Sdf ellipse(float cx, float cy, float rx, float ry);
Sdf unite(Sdf a, Sdf b);
Sdf intersect(Sdf a, Sdf b);
Sdf subtract(Sdf a, Sdf b);
Sdf offset(Sdf a, float d);
Sdf translate(Sdf a, float dx, float dy);

// Outward unit gradient of a distance field.
std::pair<float, float> gradient(const Sdf& s, float x, float y);

using Shader = std::function<Rgba(float x, float y)>;
// Paints the shape (pixel centres sampled at +0.5) with anti-aliased coverage.
void paint(Image& img, const Sdf& s, const Shader& shader, float opacity = 1);
void paint(Image& img, const Sdf& s, Rgb c, float opacity = 1);
// Adds a soft glow of the given radius around the shape (additive).
void glow(Image& img, const Sdf& s, Rgb c, float radius, float strength);

// Light factor for a bevelled edge of `width` pixels: 0 on the flat top, positive on edges
// facing the light (top-left), negative on edges facing away.
float bevel(const Sdf& s, float x, float y, float width, float slope = 1.6f);
// Applies a bevel factor to a colour.
Rgb lit(Rgb base, float f);
// Phong-lit sphere colour for point (x, y) on a sphere centred at (cx, cy) of radius r.
Rgb sphere_lit(Rgb base, float cx, float cy, float r, float x, float y, float shine = 0.8f,
               float shininess = 24);

// ---- Noise (deterministic). ----
std::uint32_t hash32(std::uint32_t x);
float hash01(std::uint32_t a, std::uint32_t b = 0, std::uint32_t c = 0);
float value_noise(float x, float y, std::uint32_t seed);
float value_noise3(float x, float y, float z, std::uint32_t seed);
float fbm(float x, float y, std::uint32_t seed, int octaves = 5);
float fbm3(float x, float y, float z, std::uint32_t seed, int octaves = 5);

class Rng {
 public:
  explicit Rng(std::uint64_t seed) : s_(seed) {}
  std::uint32_t next();
  float uniform();  // [0, 1)
  float range(float lo, float hi) { return lo + (hi - lo) * uniform(); }
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }

 private:
  std::uint64_t s_;
};

}  // namespace kc
