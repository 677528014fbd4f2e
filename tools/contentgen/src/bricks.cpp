/*
 * Draws the brick pictures, 44 x 20 pixels each, by layering shapes from back to front. look maps
 * a game code to its colours, and brick chooses between the glossy body, with or without a jewel,
 * and the metal armour, to which cracks are added for the damaged codes. Random details come from
 * fixed seeds, so a code keeps its appearance from run to run. The turning gear brick is built
 * separately, one frame per call.
 */
#include <algorithm>
#include <cmath>

#include "art.hpp"
#include "text.hpp"

namespace kc {

namespace {

constexpr int kW = 44, kH = 20;

// gem counts only when capsule is set; plain bricks leave it at its default.
struct Look {
  Rgb base;
  bool capsule = false;
  Rgb gem{};
};

Look look(int code) {
  switch (code) {
    // Capsule bricks: a jewel set in the middle tells that something is inside.
    case 1:
      return {hex(0x1fa392), true, hex(0xfff176)};
    case 2:
      return {hex(0x29a9f0), true, hex(0xffffff)};
    case 3:
      return {hex(0x5560c8), true, hex(0x80ffea)};
    case 4:
      return {hex(0xd81b60), true, hex(0xfff59d)};
    case 5:
      return {hex(0xafbf28), true, hex(0xff5fd2)};
    case 6:
      return {hex(0xffae00), true, hex(0x4fc3ff)};
    case 7:
      return {hex(0xf0521e), true, hex(0x9cff57)};
    case 8:
      return {hex(0xa443bf), true, hex(0x7dffb0)};
    case 9:
      return {hex(0x4cb050), true, hex(0xff8a80)};
    case 10:
      return {hex(0xbf7a45), true, hex(0x84ffff)};
    case 11:
      return {hex(0x6f8a99), true, hex(0xffd180)};
    case 14:
      return {hex(0xf48fb1), true, hex(0x6e4cff)};
    // Plain colours.
    case 12:
      return {hex(0xe53935)};
    case 15:
      return {hex(0xff8a1c)};
    case 16:
      return {hex(0xfbd92d)};
    case 17:
      return {hex(0x2e9e3e)};
    case 18:
      return {hex(0x12c7d9)};
    case 19:
      return {hex(0x2f6fe8)};
    case 21:
      return {hex(0x8a2be2)};
    case 24:
      return {hex(0xd9dde6)};
    // Special bricks.
    case 20:
      return {hex(0xf2d9a0)};
    case 22:
    // Codes that share a case differ in damage and not in colour, so brick_colour gives the same
    // answer for them.
    case 32:
      return {hex(0x8d9db0)};
    case 23:
    case 36:
    case 37:
      return {hex(0x9a6a3c)};
    // Also serves code 30, which has no case of its own.
    default:
      return {hex(0x606060)};
  }
}

Sdf body_shape() {
  // Centre and half sizes: this spans 1 to 43 by 1 to 19, one pixel inside outer_shape, so the
  // darker outer shape shows as a rim.
  return box(22, 10, 21, 9, 2.5f);
}
Sdf outer_shape() {
  return box(22, 10, 22, 10, 3.5f);
}

// Glossy bevelled body common to most bricks.
void draw_body(Image& img, Rgb base, std::uint32_t seed, float gloss = 1, float grain = 0.04f) {
  paint(img, outer_shape(), base * 0.32f);
  const Sdf b = body_shape();
  paint(img, b, [&](float x, float y) {
    // 0 at the top of the body, 1 at its bottom.
    const float t = (y - 1) / 18.f;
    Rgb c = mix(shade(base, 0.22f), base * 0.78f, t);
    // Soft reflection band over the upper part.
    c = mix(c, Rgb{1, 1, 1},
            gloss * 0.28f * smoothstep(0.55f, 0.05f, t) * smoothstep(0.f, 0.2f, t));
    // The noise is centred on zero first, so grain both lightens and darkens.
    c = c * (1 + grain * (fbm(x * 0.35f, y * 0.35f, seed, 3) - 0.5f) * 2);
    return Rgba{lit(c, bevel(b, x, y, 3.2f)), 1};
  });
}

void draw_gem(Image& img, const Look& l, std::uint32_t seed) {
  // Dark socket.
  const Sdf socket = box(22, 10, 9.5f, 5.5f, 3.5f);
  // A negated bevel swaps the lit and shaded sides, so the socket looks sunk in.
  paint(img, socket, [&](float x, float y) {
    return Rgba{lit(l.base * 0.38f, -bevel(socket, x, y, 1.6f) * 0.8f), 1};
  });
  // Faceted jewel (a wide diamond).
  const Sdf gem = polygon({{22, 5.6f}, {29.5f, 10}, {22, 14.4f}, {14.5f, 10}});
  paint(img, gem, [&](float x, float y) {
    const bool left = x < 22, top = y < 10;
    // Four flat facets lit from the upper left: 0.55 there, 0.2 upper right, -0.05 lower left and
    // -0.35 lower right. The hash adds a slight flicker per pixel.
    float k = top ? (left ? 0.55f : 0.2f) : (left ? -0.05f : -0.35f);
    k +=
        0.08f * (hash01(seed, static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)) - 0.5f);
    return Rgba{shade(l.gem, k), 1};
  });
  // Sparkle.
  img.add(19, 7, Rgb{1, 1, 1}, 0.9f);
  img.add(18, 7, Rgb{1, 1, 1}, 0.35f);
  img.add(20, 7, Rgb{1, 1, 1}, 0.35f);
  img.add(19, 6, Rgb{1, 1, 1}, 0.35f);
  img.add(19, 8, Rgb{1, 1, 1}, 0.35f);
}

void rivet(Image& img, float cx, float cy, float r, Rgb base) {
  paint(img, circle(cx, cy, r), [&](float x, float y) {
    return Rgba{sphere_lit(shade(base, 0.1f), cx, cy, r, x, y, 0.9f, 12), 1};
  });
}

// A jagged crack from (x, y) heading roughly along `dir`, with a light lip under the dark line.
void crack(Image& img, Rng& rng, float x, float y, float dir, float len, float width, int depth) {
  float cx = x, cy = y;
  // Steps are 3 pixels long, with at least two of them, so that short branches still show: a
  // length of 12 gives 4 steps.
  const int steps = std::max(2, static_cast<int>(len / 3.f));
  for (int i = 0; i < steps; ++i) {
    // Each step strays from the original direction and not from the last step, so the crack is
    // jagged but does not curl away.
    const float a = dir + rng.range(-0.5f, 0.5f);
    const float nx = cx + std::cos(a) * 3.f, ny = cy + std::sin(a) * 3.f;
    // Tapers towards half the starting width.
    const float w = width * (1 - 0.5f * static_cast<float>(i) / static_cast<float>(steps));
    // The light lip goes down first, slightly lower, so the dark line covers all but its lower
    // edge.
    paint(img, segment(cx + 0.4f, cy + 0.9f, nx + 0.4f, ny + 0.9f, w * 0.7f), Rgb{1, 0.95f, 0.85f},
          0.4f);
    paint(img, segment(cx, cy, nx, ny, w), hex(0x120a06), 0.95f);
    // depth bounds the recursion: with 1, a crack may fork but its forks may not. At depth 0 no
    // random number is drawn for this test, so changing depth changes all later cracks too.
    if (depth > 0 && rng.uniform() < 0.3f)
      crack(img, rng, nx, ny, a + rng.range(-1.1f, 1.1f), len * 0.45f, w * 0.75f, depth - 1);
    cx = nx, cy = ny;
  }
}

// Where a hit landed: a small dent with cracks running out of it.
void impact(Image& img, Rng& rng, float x, float y, int rays, float len) {
  for (int i = 0; i < rays; ++i) {
    // Rays are spread evenly, then turned by up to 0.4 radians; four rays start 90 degrees apart.
    const float a =
        static_cast<float>(i) * 2 * kPi / static_cast<float>(rays) + rng.range(-0.4f, 0.4f);
    crack(img, rng, x, y, a, len * rng.range(0.6f, 1.f), 0.75f, 1);
  }
  // Painted after the cracks so the dent hides the point where they meet.
  paint(img, circle(x + 0.3f, y + 0.4f, 2.1f), Rgb{1, 0.95f, 0.85f}, 0.35f);
  paint(img, circle(x, y, 1.8f), hex(0x1a120c));
}

Image armour(bool heavy) {
  Image img(kW, kH);
  const Rgb base = look(heavy ? 23 : 22).base;
  paint(img, outer_shape(), base * 0.25f);
  const Sdf b = body_shape();
  paint(img, b, [&](float x, float y) {
    // Brushed metal: horizontal streaks.
    const float streak = value_noise(x * 0.15f, y * 1.7f, heavy ? 91 : 77);
    Rgb c = mix(shade(base, 0.25f), base * 0.7f, (y - 1) / 18.f);
    c = c * (0.9f + 0.2f * streak);
    if (heavy) {
      // Diagonal hazard-like embossed plates.
      const float band = std::fmod(x + y * 1.0f + 100, 11.f);
      if (band < 1.4f) c = c * 0.7f;
      if (band > 1.4f && band < 2.4f) c = shade(c, 0.25f);
    }
    return Rgba{lit(c, bevel(b, x, y, heavy ? 4.f : 3.f, 2.f)), 1};
  });
  if (heavy) {
    // Thick inner frame.
    const Sdf inner = box(22, 10, 14, 4.5f, 1.5f);
    paint(img, inner, [&](float x, float y) {
      return Rgba{lit(base * 0.55f, -bevel(inner, x, y, 1.5f) * 0.9f), 1};
    });
    // Smaller than the sunken frame around it, so the frame stays visible; the glow is brightest
    // at x = 22 and darkens to both sides.
    paint(img, box(22, 10, 12.5f, 3, 1), [&](float x, float) {
      return Rgba{mix(hex(0xffcc66), hex(0xc06020), std::abs(x - 22) / 13.f), 1};
    });
    for (float rx : {5.f, 39.f})
      for (float ry : {5.f, 15.f}) rivet(img, rx, ry, 1.9f, base);
    rivet(img, 22, 10, 1.8f, hex(0xffdd88));
  } else {
    for (float rx : {5.f, 39.f})
      for (float ry : {5.f, 15.f}) rivet(img, rx, ry, 1.7f, base);
    // Two recessed grooves.
    for (float gx : {15.f, 29.f}) {
      const Sdf g = box(gx, 10, 0.9f, 5.5f, 0.8f);
      paint(img, g, base * 0.35f);
      // A light line to the right of the groove acts as its lit edge.
      paint(img, box(gx + 1.4f, 10, 0.5f, 5.5f, 0.5f), shade(base, 0.5f), 0.7f);
    }
  }
  return img;
}

}  // namespace

Rgb brick_colour(int code) {
  return look(code).base;
}

Image brick(int code) {
  if (code == 22) return armour(false);
  if (code == 23) return armour(true);
  if (code == 32) {
    Image img = armour(false);
    Rng rng(3201);
    impact(img, rng, 27, 8, 4, 12);
    return img;
  }
  if (code == 36 || code == 37) {
    Image img = armour(true);
    // The seed depends on the code, so 36 and 37 have their first dent at the same place but
    // different cracks.
    Rng rng(static_cast<std::uint64_t>(code) * 977);
    impact(img, rng, 14, 9, 4, 12);
    if (code == 37) {
      impact(img, rng, 32, 12, 5, 14);
      // Chipped corners showing the dark core.
      paint(img, polygon({{44, 13}, {44, 20}, {35, 20}, {39, 16}}), hex(0x1a1410));
      paint(img, polygon({{0, 0}, {7, 0}, {3, 3}, {0, 5}}), hex(0x1a1410));
      // Scorched, duller plate.
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) img.at(x, y).c = img.at(x, y).c * 0.85f;
    }
    return img;
  }
  Image img(kW, kH);
  const Look l = look(code);
  if (code == 20) {
    draw_body(img, l.base, 2000, 0.6f, 0.08f);
    // Engraved mark: something is written inside.
    const Sdf q = text_sdf("?", 16, 3, 12, 14);
    // The pale copy is painted first and offset down and right, so the dark mark on top looks
    // engraved.
    paint(img, translate(q, 0.7f, 0.7f), Rgb{1, 1, 0.92f}, 0.8f);
    paint(img, q, hex(0x8a5a1c), 0.9f);
    for (float sx : {7.f, 37.f}) paint(img, star(sx, 10, 3, 1.2f, 4, 0), hex(0xc08a3a), 0.8f);
    return img;
  }
  if (code == 30) {
    draw_body(img, l.base, 3000, 0.3f);
    return img;
  }
  // Gives each code its own grain, for example seed 138 for code 1. Capsules get less gloss than
  // plain bricks.
  draw_body(img, l.base, static_cast<std::uint32_t>(code) * 131u + 7u, l.capsule ? 0.7f : 1.f);
  if (l.capsule) draw_gem(img, l, static_cast<std::uint32_t>(code));
  return img;
}

Image gear_brick(int frame) {
  Image img(kW, kH);
  const Rgb steel = hex(0x5c6670);
  paint(img, outer_shape(), steel * 0.3f);
  const Sdf b = body_shape();
  paint(img, b, [&](float x, float y) {
    Rgb c = mix(shade(steel, 0.15f), steel * 0.65f, y / 20.f);
    // Checker-plate bumps.
    const float u = std::fmod(x + 200, 6.f) - 3, v = std::fmod(y + 200, 6.f) - 3;
    if (std::abs(u + v) < 0.9f && std::abs(u - v) < 3) c = shade(c, 0.18f);
    return Rgba{lit(c, bevel(b, x, y, 2.5f, 2.f)), 1};
  });
  // Dark hazard stripes on both ends: this one does not break.
  for (float ex : {5.5f, 38.5f}) {
    const Sdf end = box(ex, 10, 3.5f, 7, 1);
    paint(img, end, [&](float x, float y) {
      // Stripes 2.5 pixels wide, alternating along the diagonal.
      const bool stripe = std::fmod(x + y + 100, 5.f) < 2.5f;
      return Rgba{stripe ? hex(0xf7c300) : hex(0x2a2a2a), 1};
    });
  }
  // The cog turns a sixteenth of a turn per frame: four frames bring both the teeth and the
  // four spoke holes back to where they started.
  const int teeth = 8;
  const float rot = static_cast<float>(frame) * kPi / 8;
  const float cx = 22, cy = 10;
  auto cog = [=](float r0, float r1) {
    // Gives the distance from a rim whose radius swings between r0 and r1, negative inside. It
    // captures by value because the returned function outlives this call.
    return [=](float x, float y) {
      const float dx = x - cx, dy = y - cy;
      // Taking rot off the angle is what turns the teeth with the frame.
      const float a = std::atan2(dy, dx) - rot;
      // Steepens the cosine into flat tips and flat valleys, with one tooth per 45 degrees.
      const float tooth = smoothstep(-0.2f, 0.35f, std::cos(a * teeth));
      return len(dx, dy) - (r0 + (r1 - r0) * tooth);
    };
  };
  const Sdf wheel = subtract(Sdf(cog(6.2f, 8.6f)), circle(cx, cy, 2.2f));
  // The outline reaches 8.6 + 0.8 = 9.4 pixels from the centre, which still fits the brick's half
  // height of 10.
  paint(img, offset(wheel, 0.8f), hex(0x101418));
  paint(img, wheel, [&](float x, float y) {
    Rgb c = mix(hex(0xe8edf2), hex(0x7d8894), (y - 1) / 18.f);
    return Rgba{lit(c, bevel(wheel, x, y, 1.6f, 1.5f)), 1};
  });
  // Spokes holes.
  for (int i = 0; i < 4; ++i) {
    // The holes use the same rot as the teeth, so both turn together. At 4.3 from the centre they
    // fit between the hub hole, 2.2, and the tooth valleys, 6.2.
    const float a = rot + static_cast<float>(i) * kPi / 2 + kPi / 4;
    paint(img, circle(cx + std::cos(a) * 4.3f, cy + std::sin(a) * 4.3f, 1.0f), hex(0x30363c));
  }
  return img;
}

}  // namespace kc
