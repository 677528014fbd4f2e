/*
 * Renders single frames of explosion animations from formulas and noise. The four public functions
 * turn a frame or file number into a time t between 0 and 1, fill in a Blast and pass both to
 * blast(), which layers fireball, ring, sparks, shards, rays, flash and stars onto a transparent
 * image. All randomness is seeded from the Blast, so successive frames show the same particles
 * further along their paths.
 */
#include <algorithm>
#include <cmath>

#include "art.hpp"

namespace kc {

namespace {

// Finds the first stop at or above the clamped heat and blends from the stop before it: 0.475 lies
// halfway between 0.35 and 0.6. Both tables need six stops with strictly rising t, since the 6 and
// s[5] are fixed and the gap is a divisor.
Rgb fire_ramp(float heat, bool plasma) {
  struct Stop {
    float t;
    Rgb c;
  };
  static const Stop fire[] = {{0.f, hex(0x3a3230)},  {0.18f, hex(0x6a2a18)}, {0.35f, hex(0xd8300c)},
                              {0.6f, hex(0xff8a10)}, {0.82f, hex(0xffe040)}, {1.f, hex(0xfffff0)}};
  static const Stop plasm[] = {{0.f, hex(0x2a2440)},   {0.18f, hex(0x4a1a6a)},
                               {0.35f, hex(0xd02890)}, {0.6f, hex(0xff7a30)},
                               {0.82f, hex(0xa8ff60)}, {1.f, hex(0xf0fff8)}};
  const Stop* s = plasma ? plasm : fire;
  heat = clamp01(heat);
  for (int i = 1; i < 6; ++i)
    if (heat <= s[i].t) return mix(s[i - 1].c, s[i].c, (heat - s[i - 1].t) / (s[i].t - s[i - 1].t));
  return s[5].c;
}

// Lengths are in pixels. Callers set the first four fields by position, so their order matters.
struct Blast {
  float cx, cy, rmax;
  std::uint32_t seed;
  bool plasma = false;
  int sparks = 14;
  Rgb spark = hex(0xffd060);
  bool shards = false;
  Rgb shard = hex(0xf2d9a0);
  int twinkles = 0;  // golden four-point stars flying out (the letter brick)
};

// One moment (t in 0..1) of an explosion: flash, fireball turning to smoke, sparks, shockwave.
Image blast(int w, int h, const Blast& b, float t) {
  Image img(w, h);
  // The square root makes growth fast at first: t = 0.25 already gives 0.65 of rmax.
  const float r = b.rmax * (0.3f + 0.7f * std::sqrt(t));
  // Beyond t = 1 the base turns negative and pow gives NaN, so callers must keep t at or below 1.
  const float energy = 1.9f * std::pow(1 - t, 0.8f);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float fx = x + 0.5f, fy = y + 0.5f;
      const float d = len(fx - b.cx, fy - b.cy) / r;
      if (d > 1.4f) continue;
      // Time is the third noise coordinate, so the billows change smoothly from frame to frame.
      const float n = fbm3(fx * 0.16f, fy * 0.16f, t * 2.2f, b.seed, 4);
      // Billowing edge, hollowing out as the gas cools.
      float edge = 1 - d + (n - 0.5f) * 1.1f;
      if (t > 0.55f) edge -= (t - 0.55f) * 1.2f * (1 - d) * 0.6f;
      if (edge <= 0) continue;
      const float heat = std::min(1.2f, edge * energy + (n - 0.5f) * 0.3f);
      // The late fade leaves a factor of 0.35 at t = 1, not zero.
      const float a = smoothstep(0.f, 0.18f, edge) * (t > 0.75f ? 1 - (t - 0.75f) * 2.6f : 1.f);
      img.over(x, y, fire_ramp(heat, b.plasma), clamp01(a));
    }
  // Shockwave ring.
  if (t < 0.45f) {
    const float rr = b.rmax * (0.35f + t * 1.6f);
    const float k = 1 - t / 0.45f;
    const Sdf ring = subtract(circle(b.cx, b.cy, rr), circle(b.cx, b.cy, rr - 1.6f));
    paint(img, ring, b.plasma ? hex(0xb0fff0) : hex(0xfff0c0), 0.8f * k);
  }
  // Sparks with short trails.
  Rng rng(b.seed * 7919u + 3);
  for (int i = 0; i < b.sparks; ++i) {
    // Both draws precede the fade test, so a skipped spark still uses up its numbers and the
    // others keep their paths.
    const float a = rng.range(0, 2 * kPi), sp = rng.range(0.55f, 1.25f);
    const float dist = b.rmax * sp * (0.25f + 1.0f * t);
    const float px = b.cx + std::cos(a) * dist, py = b.cy + std::sin(a) * dist;
    const float fade = clamp01(1.15f - t * sp * 1.1f);
    if (fade <= 0.05f) continue;
    const float tail = 2.5f + 3.5f * (1 - t);
    paint(img, segment(px - std::cos(a) * tail, py - std::sin(a) * tail, px, py, 0.55f), b.spark,
          0.75f * fade);
    paint(img, circle(px, py, 0.9f), Rgb{1, 1, 0.9f}, fade);
  }
  // Flying shards of the broken brick.
  if (b.shards) {
    // A separate generator keeps the shards from shifting the random sequence of the sparks.
    Rng srng(b.seed + 99);
    for (int i = 0; i < 7; ++i) {
      const float a = srng.range(-kPi, 0.3f) + (i % 2 ? 0 : kPi * 0.6f);
      const float sp = srng.range(0.5f, 1.f);
      const float dist = b.rmax * sp * (0.2f + 0.9f * t);
      // y grows downward, so the t * t term acts as gravity, reaching 8 pixels at t = 1.
      const float px = b.cx + std::cos(a) * dist, py = b.cy + std::sin(a) * dist + t * t * 8;
      const float rot = t * 6 + static_cast<float>(i);
      const float s = 2.4f * (1 - t * 0.5f);
      const Sdf shard =
          polygon({{px + std::cos(rot) * s, py + std::sin(rot) * s},
                   {px + std::cos(rot + 2.3f) * s, py + std::sin(rot + 2.3f) * s},
                   {px + std::cos(rot + 4.1f) * s * 0.7f, py + std::sin(rot + 4.1f) * s * 0.7f}});
      if (t < 0.95f) paint(img, shard, shade(b.shard, (i % 3) * 0.15f - 0.1f), clamp01(1.3f - t));
    }
  }
  // Starburst rays of the first instants.
  if (t < 0.3f) {
    Rng rays(b.seed * 31u + 5);
    const float k = 1 - t / 0.3f;
    for (int i = 0; i < 10; ++i) {
      const float a = static_cast<float>(i) * kPi / 5 + rays.range(-0.2f, 0.2f);
      // This local hides the len() function inside the loop.
      const float len = b.rmax * rays.range(0.75f, 1.15f) * (0.6f + t * 1.5f);
      paint(
          img,
          segment(b.cx, b.cy, b.cx + std::cos(a) * len, b.cy + std::sin(a) * len, 0.9f * k + 0.3f),
          b.plasma ? hex(0xc0fff0) : hex(0xfff4b0), 0.85f * k);
    }
  }
  // White flash at the start.
  if (t < 0.2f)
    glow(img, circle(b.cx, b.cy, b.rmax * 0.25f), Rgb{1, 1, 0.9f}, b.rmax * 0.5f, (0.2f - t) * 5);
  // Twinkling stars.
  Rng trng(b.seed * 131u + 17);
  for (int i = 0; i < b.twinkles; ++i) {
    const float a = trng.range(0, 2 * kPi), sp = trng.range(0.5f, 1.1f), ph = trng.range(0, 6);
    const float dist = b.rmax * sp * (0.3f + 0.9f * t);
    const float px = b.cx + std::cos(a) * dist, py = b.cy + std::sin(a) * dist;
    const float size = (2.8f + 1.8f * (0.5f + 0.5f * std::sin(ph + t * 14))) * (1.15f - t * 0.6f);
    if (t > 0.08f && size > 0.6f)
      paint(img, star(px, py, size, size * 0.38f, 4, 0), hex(0xfffbe0), 1.f);
  }
  return img;
}

}  // namespace

// Frames 0 to 8 give t from about 0.07 to 0.96.
Image hazard_boom(int frame) {
  return blast(40, 40, Blast{20, 20, 15, 11}, (static_cast<float>(frame) + 0.6f) / 9.f);
}

Image brick_boom(int frame) {
  Blast b{22, 14, 17, 23};
  b.spark = hex(0xffe890);
  b.sparks = 18;
  b.shards = true;
  b.twinkles = 8;
  return blast(44, 44, b, (static_cast<float>(frame) + 0.6f) / 9.f);
}

// Valid numbers are 1 to 15: 15 gives t = 0.04 and 1 gives about 0.97, while 0 would pass 1.
Image visitor_boom(int file) {
  // The game shows picture 15 first and picture 1 last.
  const float t = (15.f - static_cast<float>(file) + 0.6f) / 15.f;
  Blast b{20, 20, 16, 31};
  b.plasma = true;
  b.sparks = 20;
  b.spark = hex(0x80ffe0);
  return blast(40, 40, b, t);
}

// Six frames, 0 to 5, span t = 0.1 to about 0.93.
Image small_boom(int frame) {
  return blast(32, 32, Blast{16, 16, 12, 47}, (static_cast<float>(frame) + 0.6f) / 6.f);
}

}  // namespace kc
