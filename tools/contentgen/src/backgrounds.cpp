/*
 * Paints the 800 x 600 level backgrounds from noise, distance shapes and random numbers with fixed
 * seeds. The painters space, nebula, starfield and letter_art work on a picture of any size and
 * are shared with other art. Each scene function starts by filling its picture and then lays light
 * and shapes over it, so the order of its steps decides what covers what. The public functions at
 * the end map file names to scenes.
 */
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "art.hpp"

namespace kc {

// Overwrites each pixel, alpha included, so it has to run before anything that adds light.
void space(Image& img, std::uint32_t seed, Rgb top, Rgb bottom) {
  for (int y = 0; y < img.h(); ++y)
    for (int x = 0; x < img.w(); ++x) {
      const float t = static_cast<float>(y) / static_cast<float>(img.h());
      const float n = value_noise(x * 0.004f, y * 0.004f, seed) * 0.2f;
      // Noise shifts the gradient a little up or down to break up straight bands; the clamp keeps
      // the result between the two colours.
      img.at(x, y) = {mix(top, bottom, clamp01(t + n - 0.1f)), 1};
    }
}

void nebula(Image& img, std::uint32_t seed, Rgb a, Rgb b, float strength, float scale) {
  // A larger scale lowers the frequency and so makes bigger clouds. At scale 1 one noise unit
  // spans about 238 pixels.
  const float k = 0.0042f / scale;
  for (int y = 0; y < img.h(); ++y)
    for (int x = 0; x < img.w(); ++x) {
      const float fx = x * k, fy = y * k;
      // Domain warping gives wispy gas clouds.
      const float wx = fbm(fx + 3.1f, fy + 1.7f, seed, 4),
                  wy = fbm(fx - 2.3f, fy + 5.1f, seed + 9, 4);
      // The lookup position is itself pushed by noise, up to 2.2 times wx and wy, which tears
      // round blobs into strands.
      const float n = fbm(fx + wx * 2.2f, fy + wy * 2.2f, seed + 17, 5);
      const float m = fbm(fx * 1.7f + 11, fy * 1.7f, seed + 33, 4);
      // Noise below 0.42 leaves the pixel untouched, which keeps dark gaps between clouds; above
      // 0.8 the gas is at full density.
      const float dens = smoothstep(0.42f, 0.8f, n);
      if (dens <= 0) continue;
      const Rgb c = mix(a, b, clamp01((m - 0.35f) * 2.6f));
      Rgba& p = img.at(x, y);
      // Light is added to the colour and not mixed in, so the sky below stays visible and alpha is
      // unchanged.
      p.c = p.c + c * (dens * strength);
    }
}

void starfield(Image& img, std::uint32_t seed, int count) {
  Rng rng(seed);
  for (int i = 0; i < count; ++i) {
    // Each star takes four random numbers in a fixed order, whatever its brightness. Adding or
    // moving a draw would shift all stars after it.
    const float x = rng.range(0, static_cast<float>(img.w())),
                y = rng.range(0, static_cast<float>(img.h()));
    // The cube makes bright stars rare: a draw of 0.5 gives just 0.125.
    const float m = std::pow(rng.uniform(), 3.f);
    const float hue = rng.uniform();
    const Rgb c =
        mix(Rgb{1, 1, 1}, hue < 0.3f ? hex(0xffd0a0) : (hue < 0.6f ? hex(0xa0c8ff) : hex(0xffffff)),
            0.5f);
    const int ix = static_cast<int>(x), iy = static_cast<int>(y);
    img.add(ix, iy, c, 0.25f + 0.75f * m);
    // Needs a draw above about 0.70. Subtracting the threshold lets the cross start at zero
    // strength, so there is no sudden jump in look. Near a border the arms point outside the
    // picture, so add has to accept such coordinates.
    if (m > 0.35f) {
      const float s = (m - 0.35f) * 1.2f;
      img.add(ix + 1, iy, c, s * 0.6f);
      img.add(ix - 1, iy, c, s * 0.6f);
      img.add(ix, iy + 1, c, s * 0.6f);
      img.add(ix, iy - 1, c, s * 0.6f);
    }
    // Needs a draw above about 0.91. The long rays fade outwards, with factors 0.6, 0.4 and 0.2
    // for k of 2, 3 and 4.
    if (m > 0.75f)
      for (int k = 2; k < 5; ++k) {
        const float s = (m - 0.7f) * (1 - static_cast<float>(k) / 5);
        img.add(ix + k, iy, c, s);
        img.add(ix - k, iy, c, s);
        img.add(ix, iy + k, c, s);
        img.add(ix, iy - k, c, s);
      }
  }
}

void letter_art(Image& img, const Sdf& s, const Lettering& st, float y0, float y1) {
  // Painted from back to front: the glow, then the widened outline, then the face, which leaves a
  // rim of outline_width showing.
  if (st.glow_strength > 0) glow(img, s, st.glow, st.glow_radius, st.glow_strength);
  paint(img, offset(s, st.outline_width), st.outline);
  paint(img, s, [&](float x, float y) {
    // y0 and y1 are the rows where the top and bottom colours are reached, and must differ.
    const float t = clamp01((y - y0) / (y1 - y0));
    Rgb c = mix(st.top, st.bottom, t);
    // Horizon line of a polished surface.
    if (t > 0.48f && t < 0.54f) c = shade(c, -0.25f);
    return Rgba{lit(c, bevel(s, x, y, st.bevel_width, 1.4f)), 1};
  });
}

namespace {

Image nebula_bg(std::uint32_t seed, Rgb top, Rgb bottom, Rgb a, Rgb b) {
  Image img(800, 600);
  // Neighbouring seeds keep the three layers from sharing one noise pattern.
  space(img, seed, top, bottom);
  nebula(img, seed + 1, a, b, 0.5f);
  starfield(img, seed + 2, 700);
  return img;
}

Image grid_bg() {
  // Neon floor grid under a sunset sky.
  Image img(800, 600);
  const float horizon = 330;
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) {
      Rgb c;
      const float fy = static_cast<float>(y);
      if (fy < horizon) {
        const float t = fy / horizon;
        c = mix(hex(0x0a0620), hex(0x3a0e48), t * t);
      } else {
        // Perspective: depth falls from 10 at the horizon to about 0.22 on the last row. The added
        // 6 keeps the horizon row from dividing by zero.
        const float depth = 60.f / (fy - horizon + 6);
        // Vertical lines lie 40 / depth pixels apart, so 4 at the horizon and about 183 at the
        // bottom, spreading from x = 400.
        const float gx = (static_cast<float>(x) - 400) * depth / 40.f;
        const float gz = depth * 30.f;
        // Distance to the nearest whole number, which is where a grid line runs.
        const float lx = std::abs(gx - std::round(gx)), lz = std::abs(gz - std::round(gz));
        const float line = std::max(smoothstep(0.05f, 0.f, lx * (1 + (fy - horizon) * 0.01f)),
                                    smoothstep(0.06f, 0.f, lz));
        c = mix(hex(0x0c0418), hex(0x1c0a30), (fy - horizon) / 270);
        // Lines fade in over the first 80 rows, where they crowd too closely to be drawn cleanly.
        c = c + hex(0xff2fb0) * (line * 0.55f * clamp01((fy - horizon) / 80));
      }
      img.at(x, y) = {c, 1};
    }
  // Striped setting sun.
  const Sdf sun =
      intersect(circle(400, horizon - 10, 110), box(400, horizon / 2, 400, horizon / 2));
  paint(img, sun, [&](float, float y) {
    const float t = (y - (horizon - 120)) / 120;
    Rgb c = mix(hex(0x8a5a20), hex(0x6a1850), t);
    // Gaps repeat each 14 rows and widen downwards, from almost 5 rows at t = 0.45 to 8 at the
    // horizon.
    const bool gap = t > 0.45f && std::fmod(y, 14.f) < 2.f + t * 6;
    return Rgba{c, gap ? 0.f : 0.7f};
  });
  starfield(img, 61, 250);
  for (int y = static_cast<int>(horizon); y < 600; ++y)
    for (int x = 0; x < 800; ++x) img.at(x, y).a = 1;
  return img;
}

Image aurora_bg() {
  Image img(800, 600);
  space(img, 71, hex(0x020814), hex(0x08182a));
  starfield(img, 72, 500);
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) {
      const float fx = static_cast<float>(x);
      for (int band = 0; band < 3; ++band) {
        // Bands hang around rows 150, 240 and 330, and two sine waves bend each by up to 85 rows.
        const float centre = 150 + band * 90 + 60 * std::sin(fx * 0.006f + band * 1.7f) +
                             25 * std::sin(fx * 0.017f + band);
        const float d = static_cast<float>(y) - centre;
        if (d > 0 && d < 160) {
          const float curtain = 0.5f + 0.5f * fbm(fx * 0.03f, band * 3.f, 73 + band, 3);
          // The light fades in over 8 rows below the band's edge, then drops to 37 percent each 45
          // rows. At the 160-row limit about 3 percent is left, so the cut does not show.
          const float k = std::exp(-d / 45.f) * smoothstep(0.f, 8.f, d) * curtain;
          const Rgb c = band == 1 ? hex(0x30ff90) : (band == 0 ? hex(0x40a0ff) : hex(0xb040ff));
          img.at(x, y).c = img.at(x, y).c + c * (k * 0.32f);
        }
      }
    }
  // Dark mountains.
  for (int x = 0; x < 800; ++x) {
    const float hgt = 500 + 45 * fbm(x * 0.006f, 0, 74, 5) - 30 * std::sin(x * 0.004f);
    for (int y = static_cast<int>(hgt); y < 600; ++y)
      img.at(x, y).c = mix(hex(0x0a1420), hex(0x060a10), (y - hgt) / 100);
  }
  return img;
}

Image hex_bg() {
  Image img(800, 600);
  const float s = 26;
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) {
      // Hexagonal cells: nearest and second-nearest centres of a staggered grid.
      const float fx = static_cast<float>(x), fy = static_cast<float>(y);
      // Centres of pointy-topped hexagons with side 26: rows are 39 apart and columns about 45.
      const float rowh = s * 1.5f, colw = s * 1.7320508f;
      const int r0 = static_cast<int>(std::floor(fy / rowh));
      float best = 1e9f, second = 1e9f;
      float cxs = 0, cys = 0;
      for (int j = -1; j <= 1; ++j) {
        const int row = r0 + j;
        // Odd rows shift by half a column; the bit test also works for row -1.
        const float off = (row & 1) ? colw / 2 : 0;
        const int c0 = static_cast<int>(std::floor((fx - off) / colw));
        for (int i = -1; i <= 1; ++i) {
          const float hx = static_cast<float>(c0 + i) * colw + off + colw / 2;
          const float hy = static_cast<float>(row) * rowh + rowh / 2;
          const float d = len(fx - hx, fy - hy);
          if (d < best) {
            // The old nearest centre becomes the second nearest, so both distances stay right in
            // one pass.
            second = best;
            best = d;
            cxs = hx, cys = hy;
          } else if (d < second) {
            second = d;
          }
        }
      }
      // Zero where two centres are equally far, which is the cell border, and larger towards the
      // middle.
      const float edge = second - best;
      // Hashing the centre gives all pixels of a cell one shade. The 1000 keeps centres left of or
      // above the picture positive before the unsigned cast.
      const float cell = hash01(static_cast<std::uint32_t>(cxs + 1000),
                                static_cast<std::uint32_t>(cys + 1000), 81);
      Rgb c = mix(hex(0x06141c), hex(0x0c2430), cell);
      const float glowy = std::exp(-len(fx - 400, fy - 260) / 320);
      c = c + hex(0x00e0ff) * (smoothstep(2.5f, 0.f, edge) * (0.15f + 0.35f * glowy));
      if (cell > 0.93f) c = c + hex(0x10a0c0) * 0.25f;
      img.at(x, y) = {c, 1};
    }
  return img;
}

Image ocean_bg() {
  Image img(800, 600);
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) {
      const float fx = static_cast<float>(x), fy = static_cast<float>(y);
      const float t = fy / 600;
      Rgb c = mix(hex(0x0a3050), hex(0x020c1c), std::pow(t, 0.7f));
      // Caustic light ripples near the surface.
      const float n = fbm(fx * 0.02f, fy * 0.05f, 91, 3);
      // The sine crosses zero along contours of the noise, and only a thin strip around these
      // lines is lit.
      const float ca = std::abs(std::sin(n * 14));
      c = c + hex(0x2a90b0) * (smoothstep(0.15f, 0.f, ca) * (1 - t) * 0.35f);
      // Light shafts from above.
      const float shaft = std::sin(fx * 0.018f + fy * 0.006f) * std::sin(fx * 0.007f - 1.3f);
      c = c + hex(0x3070a0) * (smoothstep(0.6f, 1.f, shaft) * (1 - t) * 0.25f);
      img.at(x, y) = {c, 1};
    }
  // Bubbles.
  Rng rng(92);
  for (int i = 0; i < 90; ++i) {
    const float bx = rng.range(20, 780), by = rng.range(40, 590), br = rng.range(1.5f, 5.5f);
    // Subtracting a circle one pixel smaller leaves a thin ring; the bright dot goes to its upper
    // left.
    paint(img, subtract(circle(bx, by, br), circle(bx, by, br - 1)), hex(0x4aa0c8), 0.4f);
    img.add(static_cast<int>(bx - br * 0.4f), static_cast<int>(by - br * 0.4f), hex(0x9ad8f0),
            0.5f);
  }
  // Sea floor silhouettes.
  for (int x = 0; x < 800; ++x) {
    const float hgt = 545 + 30 * fbm(x * 0.01f, 3, 93, 4);
    for (int y = static_cast<int>(hgt); y < 600; ++y) img.at(x, y).c = hex(0x06121a);
  }
  return img;
}

Image lava_bg() {
  Image img(800, 600);
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) {
      const float fx = static_cast<float>(x), fy = static_cast<float>(y);
      const float n = fbm(fx * 0.008f, fy * 0.008f, 101, 5);
      // Small where the noise is near 0.5, so the cracks follow that contour as connected lines.
      const float cracks = std::abs(fbm(fx * 0.012f + 5, fy * 0.012f, 102, 4) - 0.5f);
      Rgb c = mix(hex(0x160a08), hex(0x2a1410), n);
      const float vein = smoothstep(0.035f, 0.f, cracks);
      c = c + mix(hex(0x801000), hex(0xff6010), n) * (vein * 0.55f);
      // Glow from below: full strength at the bottom edge, 37 percent 160 rows higher.
      const float heat = std::exp(-(600 - fy) / 160.f);
      c = c + hex(0x601808) * (heat * 0.5f);
      img.at(x, y) = {c, 1};
    }
  // Embers.
  Rng rng(103);
  for (int i = 0; i < 160; ++i) {
    const int ex = static_cast<int>(rng.range(0, 800)), ey = static_cast<int>(rng.range(0, 600));
    img.add(ex, ey, hex(0xff9030), rng.range(0.3f, 0.9f));
  }
  return img;
}

Image circuit_bg() {
  Image img(800, 600);
  space(img, 111, hex(0x04100a), hex(0x020a08));
  Rng rng(112);
  // Traces: horizontal then diagonal then horizontal, with pads.
  for (int i = 0; i < 70; ++i) {
    // Start points snap to a 10-pixel grid.
    float x = std::round(rng.range(0, 800) / 10) * 10, y = std::round(rng.range(0, 600) / 10) * 10;
    const Rgb c = rng.uniform() < 0.7f ? hex(0x1a5a30) : hex(0x2a7a40);
    paint(img, circle(x, y, 3.5f), c);
    paint(img, circle(x, y, 1.6f), hex(0x061408));
    for (int seg = 0; seg < 3; ++seg) {
      // Each of the three segments picks its own direction: 0 horizontal, 1 vertical, 2 diagonal.
      const int dir = rng.below(3);
      const float len = rng.range(30, 140);
      float nx = x, ny = y;
      if (dir == 0)
        nx += (rng.uniform() < 0.5f ? -len : len);
      else if (dir == 1)
        ny += (rng.uniform() < 0.5f ? -len : len);
      else {
        const float s = rng.uniform() < 0.5f ? -1.f : 1.f;
        // 0.7 on both axes keeps a diagonal about as long as a straight segment. Diagonals run to
        // the right, up or down by s.
        nx += len * 0.7f, ny += s * len * 0.7f;
      }
      paint(img, segment(x, y, nx, ny, 1.3f), c);
      // The next segment starts where this one ended, so the trace stays in one piece.
      x = nx, y = ny;
    }
    paint(img, box(x, y, 3, 3, 0.5f), hex(0x3a9a50));
  }
  // A few chips.
  for (int i = 0; i < 6; ++i) {
    const float cx = rng.range(60, 740), cy = rng.range(60, 540);
    const float hw = rng.range(20, 40), hh = rng.range(14, 26);
    // Legs sit 6 pixels apart and end at the chip's upper and lower edges.
    for (float px = cx - hw + 4; px < cx + hw - 2; px += 6) {
      paint(img, box(px, cy - hh - 3, 1.2f, 3, 0), hex(0x8a8a7a));
      paint(img, box(px, cy + hh + 3, 1.2f, 3, 0), hex(0x8a8a7a));
    }
    paint(img, box(cx, cy, hw, hh, 2), [&](float x, float y) {
      return Rgba{lit(hex(0x1a1c20), bevel(box(cx, cy, hw, hh, 2), x, y, 2)), 1};
    });
  }
  return img;
}

Image galaxy_bg() {
  Image img(800, 600);
  space(img, 121, hex(0x06040e), hex(0x0a0614));
  const float cx = 420, cy = 250;
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) {
      // Stretching y by 1.8 turns circles into flat ellipses, as if the disc were seen at a slant.
      const float dx = (static_cast<float>(x) - cx), dy = (static_cast<float>(y) - cy) * 1.8f;
      const float r = len(dx, dy), a = std::atan2(dy, dx);
      // A logarithmic spiral with two arms, from the factor 2. The jump in atan2 adds a full turn
      // and so leaves no seam, and r + 1 keeps the logarithm finite at the centre.
      const float arm = std::cos(2 * (a - std::log(r + 1) * 1.9f));
      const float n = fbm(static_cast<float>(x) * 0.02f, static_cast<float>(y) * 0.02f, 122, 4);
      const float dens = smoothstep(0.3f, 1.f, arm) * std::exp(-r / 230) * (0.6f + 0.8f * n);
      const float core = std::exp(-r / 40);
      Rgb add = hex(0x6a50c0) * (dens * 0.6f) + hex(0xffe0b0) * (core * 0.7f);
      img.at(x, y).c = img.at(x, y).c + add;
    }
  starfield(img, 123, 650);
  return img;
}

}  // namespace

// Each name here needs a branch in background, or backgrounds will throw.
std::vector<std::string> background_names() {
  return {"nebuleuse.bmp", "grille.bmp",  "aurore.bmp",  "alveoles.bmp", "abysses.bmp",
          "magma.bmp",     "circuit.bmp", "galaxie.bmp", "orion.bmp"};
}

Image background(const std::string& file) {
  if (file == "nebuleuse.bmp")
    return nebula_bg(11, hex(0x05030e), hex(0x0c0618), hex(0x9a2aa0), hex(0x2060d0));
  if (file == "grille.bmp") return grid_bg();
  if (file == "aurore.bmp") return aurora_bg();
  if (file == "alveoles.bmp") return hex_bg();
  if (file == "abysses.bmp") return ocean_bg();
  if (file == "magma.bmp") return lava_bg();
  if (file == "circuit.bmp") return circuit_bg();
  if (file == "galaxie.bmp") return galaxy_bg();
  if (file == "orion.bmp")
    return nebula_bg(131, hex(0x080410), hex(0x040810), hex(0xd04020), hex(0xe0a040));
  throw std::runtime_error("unknown background " + file);
}

std::vector<Background> backgrounds() {
  std::vector<Background> out;
  for (const auto& n : background_names()) out.push_back({n, background(n)});
  return out;
}

}  // namespace kc
