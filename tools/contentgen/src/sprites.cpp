/*
 * Draws the moving objects of the game as small images computed from geometric shapes: ball,
 * paddle, falling things, animated figures and bonus pieces. Each function makes an empty image,
 * describes outlines as distance shapes and fills them with a colour worked out per point. Later
 * layers cover earlier ones, so the order of the paint calls is the stacking order. A frame or
 * file number only shifts phases, positions and colours, and nothing is remembered between calls,
 * so the pictures can be made in any order.
 */
#include <algorithm>
#include <cmath>

#include "art.hpp"
#include "text.hpp"

namespace kc {

namespace {

// Takes a height from 0 at the top to 1 at the bottom and blends between the two nearest stops.
Rgb chrome(float t) {
  // Polished metal reflecting a bright sky above and a dark floor below the horizon.
  struct Stop {
    float t;
    Rgb c;
  };
  // Positions must rise from 0 to 1, as the search below takes the first stop at or beyond t. The
  // steep change from light to dark between 0.42 and 0.55 is what reads as a horizon.
  static const Stop stops[] = {{0.f, hex(0x8c96a8)},   {0.18f, hex(0xf4f8ff)},
                               {0.42f, hex(0xb8c2d2)}, {0.55f, hex(0x3c4658)},
                               {0.75f, hex(0x6e7a8e)}, {1.f, hex(0x2a303c)}};
  t = clamp01(t);
  // Starting at 1 makes sure there is a stop before the one found. For t = 0.3 that is the pair
  // 0.18 and 0.42, mixed at 0.12 / 0.24 = one half.
  for (std::size_t i = 1; i < std::size(stops); ++i)
    if (t <= stops[i].t)
      return mix(stops[i - 1].c, stops[i].c, (t - stops[i - 1].t) / (stops[i].t - stops[i - 1].t));
  return stops[std::size(stops) - 1].c;
}

void specks(Image& img, float cx, float cy, float r, Rgb c, float strength) {
  for (int y = 0; y < img.h(); ++y)
    for (int x = 0; x < img.w(); ++x) {
      // Distances are measured from the pixel's centre, hence the half.
      const float d = len(x + 0.5f - cx, y + 0.5f - cy);
      // The light fades with the square of the distance left: halfway out a quarter of the
      // strength remains. Without the radius test the square would grow again outside the spot.
      if (d < r) img.add(x, y, c, strength * (1 - d / r) * (1 - d / r));
    }
}

}  // namespace

Image ball() {
  Image img(13, 13);
  const float c = 6.5f;
  // A ball of light: white-hot core, cyan body, a deeper blue rim that separates it from any
  // background.
  paint(img, circle(c, c, 6.45f), [&](float x, float y) {
    // Scaled so that 0 is the centre and 1 the rim; the colour limits below are fractions of the
    // radius.
    const float d = len(x - c, y - c) / 6.45f;
    // The power above 1 holds the blend back near the centre, so the white core stays larger.
    Rgb col = mix(hex(0xffffff), hex(0x5ad2ff), std::pow(smoothstep(0.f, 0.9f, d), 1.6f));
    col = mix(col, hex(0x1a6cff), smoothstep(0.72f, 1.f, d));
    return Rgba{col, 1};
  });
  specks(img, 4.8f, 4.6f, 2.0f, Rgb{1, 1, 1}, 0.8f);
  return img;
}

// Only the width varies. The end caps are fixed in size and reach about 13.5 pixels inward from
// each side, so the paddle has to be wide enough to keep them apart.
Image paddle(int width) {
  const int h = 17;
  Image img(width, h);
  const float w = static_cast<float>(width);
  // The corner radius equals the half height, which makes the ends full half circles. The body
  // runs from y = 1.5 to 15.5, the 14 pixels that the chrome shading is stretched over.
  const Sdf body = box(w / 2, 8.5f, w / 2 - 0.5f, 7.f, 7.f);
  // A slightly larger dark shape goes down first, so a thin outline remains visible around the
  // body.
  paint(img, offset(body, 0.6f), hex(0x141820));
  paint(img, body, [&](float x, float y) {
    Rgb c = chrome((y - 1.5f) / 14.f);
    // Fine machined rings.
    c = c * (0.94f + 0.06f * std::sin(x * 1.9f));
    return Rgba{lit(c, bevel(body, x, y, 2.2f, 1.2f) * 0.6f), 1};
  });
  // Glowing emitter caps at both ends.
  for (int side = 0; side < 2; ++side) {
    const float cx = side == 0 ? 7.5f : w - 7.5f;
    // Cutting the cap out of the body keeps its outer side inside the rounded end.
    const Sdf cap = intersect(body, box(cx, 8.5f, 6.f, 8, 0));
    paint(img, cap, [&](float x, float y) {
      Rgb c = sphere_lit(hex(0xff3b2f), cx, 8.5f, 7.5f, x, y, 0.9f, 16);
      return Rgba{c, 1};
    });
    paint(img, box(side == 0 ? 13.5f : w - 13.5f, 8.5f, 0.9f, 6.3f, 0.5f), hex(0x1a1e26));
  }
  // Central grip with blue light strip.
  const float grip = std::max(8.f, w * 0.18f);
  paint(img, box(w / 2, 8.5f, grip, 1.6f, 1.5f), [&](float x, float) {
    return Rgba{mix(hex(0x7fe3ff), hex(0x1c7cff), std::abs(x - w / 2) / grip), 1};
  });
  return img;
}

Image hazard() {
  // 30 x 32; the game shows pixels 2..27 x 2..29.
  Image img(30, 32);
  const float cx = 15, cy = 16;
  // Red menace glowing around it, then the spikes.
  glow(img, circle(cx, cy, 7.f), hex(0xff2020), 6.f, 0.3f);
  for (int i = 0; i < 8; ++i) {
    // Eight directions 45 degrees apart, turned by half a step so that none points straight up or
    // down, where separate spikes are added afterwards.
    const float a = static_cast<float>(i) * kPi / 4 + kPi / 8;
    const float ex = cx + std::cos(a) * 13.6f, ey = cy + std::sin(a) * 13.6f;
    // The two base corners lie 6.5 from the centre, inside the shell of radius 7.6 that is painted
    // later and hides the joints.
    const Sdf spike = polygon({{cx + std::cos(a + 0.36f) * 6.5f, cy + std::sin(a + 0.36f) * 6.5f},
                               {ex, ey},
                               {cx + std::cos(a - 0.36f) * 6.5f, cy + std::sin(a - 0.36f) * 6.5f}});
    paint(img, spike, [&](float x, float y) {
      // Signed distance from the spike's own axis. Its sign splits the spike into a light and a
      // dark flank, which makes it look like a ridge.
      const float side = (x - cx) * -std::sin(a) + (y - cy) * std::cos(a);
      return Rgba{side < 0 ? hex(0xd8dde6) : hex(0x6c7480), 1};
    });
  }
  // Top and bottom spikes are longer: it falls point first.
  paint(img, polygon({{12.5f, 7}, {15, 2.2f}, {17.5f, 7}}), hex(0xc8ccd4));
  paint(img, polygon({{12.5f, 25}, {15, 29.6f}, {17.5f, 25}}), hex(0x8a929e));
  // Armoured shell.
  paint(img, circle(cx, cy, 7.6f), [&](float x, float y) {
    Rgb c = sphere_lit(hex(0x3a2a30), cx, cy, 7.6f, x, y, 0.7f, 20);
    // Yellow and black warning band across the middle.
    const float band = std::abs(y - cy);
    if (band < 2.2f) {
      // Adding 40 keeps the value positive for the whole picture. fmod keeps the sign of its first
      // argument, so a negative value would count as below 2 and turn that area solid yellow.
      const bool stripe = std::fmod(x - y + 40, 4.f) < 2;
      c = stripe ? sphere_lit(hex(0xffc800), cx, cy, 7.6f, x, y, 0.5f, 20)
                 : sphere_lit(hex(0x202020), cx, cy, 7.6f, x, y, 0.5f, 20);
    }
    return Rgba{c, 1};
  });
  // Glowing red sensor eye.
  glow(img, circle(cx, cy - 4.2f, 1.6f), hex(0xff2010), 3.f, 0.8f);
  paint(img, circle(cx, cy - 4.2f, 1.7f), hex(0xff5030));
  img.add(15, 11, Rgb{1, 1, 0.8f}, 0.8f);
  // Keep everything inside the shown part.
  for (int y = 0; y < img.h(); ++y)
    for (int x = 0; x < img.w(); ++x)
      if (x < 2 || y < 2 || x >= 28 || y >= 30) img.at(x, y) = {{}, 0};
  return img;
}

// The frame selects from tables of ten entries without a check and must lie between 0 and 9. The
// eye looks to both sides first, then closes until frame 7 and opens again.
Image eye(int frame) {
  // 20 x 23; the game shows pixels 1..18 x 1..21.
  Image img(20, 23);
  const float cx = 10, cy = 11.5f;
  // Lid opening: 1 = wide open, 0 = shut.
  static const float open[10] = {1, 1, 1, 1, 1, 0.7f, 0.25f, 0.f, 0.45f, 0.85f};
  static const float look[10] = {0, -2.2f, -2.2f, 0, 2.2f, 2.2f, 1.f, 0, 0, 0};
  const float o = open[frame];
  // Purple fleshy orb around the eye.
  const Sdf orb = ellipse(cx, cy, 8.4f, 10.f);
  paint(img, orb, [&](float x, float y) {
    return Rgba{sphere_lit(hex(0x8e3cc8), cx, cy, 10.f, x, y, 0.6f, 14), 1};
  });
  // Almond-shaped opening.
  const float half = 6.2f * o;
  // Half the height of the opening in pixels decides the case. Frame 6 gives 1.55 and still shows
  // a slit; frame 7 gives 0 and is drawn as a closed lid instead.
  if (half > 0.4f) {
    // Two circles of radius 9.5 are moved apart so that their overlap reaches exactly half above
    // and half below the centre. A smaller value narrows the eye and keeps its pointed corners.
    const Sdf almond =
        intersect(circle(cx, cy + 9.5f - half, 9.5f), circle(cx, cy - 9.5f + half, 9.5f));
    const Sdf opening = intersect(almond, box(cx, cy, 7.2f, 7, 0));
    paint(img, opening, [&](float x, float y) {
      Rgb white = sphere_lit(hex(0xf4f0ea), cx, cy, 8, x, y, 0.3f, 8);
      const float ix = cx + look[frame], iy = cy;
      const float di = len(x - ix, y - iy);
      if (di < 4.2f) {
        const float a = std::atan2(y - iy, x - ix);
        Rgb iris = mix(hex(0x20e0a0), hex(0x0a6a50), di / 4.2f);
        // The sine of nine times the angle gives nine bright streaks around the iris.
        iris = iris * (0.8f + 0.2f * std::sin(a * 9));
        // The limits are given in falling order, so the blend rises from 0 at 4.2 to full iris at
        // 3.6 and the edge stays soft.
        white = mix(white, iris, smoothstep(4.2f, 3.6f, di));
      }
      if (di < 2.0f) white = mix(white, hex(0x0a0a10), smoothstep(2.0f, 1.5f, di));
      // Red veins.
      const float vein = std::abs(std::sin((y - cy) * 1.3f + x * 0.4f));
      // Veins start beyond 4.5, outside the iris, so they mark only the white.
      if (di > 4.5f && vein < 0.06f) white = mix(white, hex(0xd03030), 0.6f);
      return Rgba{white, 1};
    });
    // The reflection moves with the gaze, so it stays on the iris.
    img.add(static_cast<int>(cx + look[frame] - 1.5f), static_cast<int>(cy - 2), Rgb{1, 1, 1},
            0.9f);
    // Lid rims.
    paint(img, intersect(subtract(offset(almond, 0.9f), almond), orb), hex(0x3a0c50));
  } else {
    paint(img, segment(cx - 7, cy, cx + 7, cy, 0.8f), hex(0x2a0838));
    paint(img, segment(cx - 7, cy + 1, cx + 7, cy + 1, 0.5f), hex(0xc58ae8));
  }
  // Lashes on the upper lid.
  for (int i = -2; i <= 2; ++i) {
    const float lx = cx + static_cast<float>(i) * 2.8f;
    // The roots follow the upper lid and sink as it closes. The outer lashes start lower: at i = 2
    // only 0.52 of the height is left.
    const float ly = cy - half * (1 - static_cast<float>(i * i) * 0.12f) - 0.5f;
    paint(img, segment(lx, ly, lx + static_cast<float>(i) * 0.6f, ly - 2.2f, 0.45f), hex(0x1a0620));
  }
  for (int y = 0; y < img.h(); ++y)
    for (int x = 0; x < img.w(); ++x)
      if (x < 1 || y < 1 || x >= 19 || y >= 22) img.at(x, y) = {{}, 0};
  return img;
}

Image earth(int file) {
  // Position of each picture in the order the game shows them: 1, 10, 9, ..., 2, 24, 23, ..., 12.
  float pos = 0;
  // Turns the file number into the place in the loop: 1 gives 0, 10 gives 1, 2 gives 9, 24 gives
  // 10 and 12 gives 22.
  if (file == 1)
    pos = 0;
  else if (file <= 10)
    pos = static_cast<float>(11 - file);
  else if (file == 11)
    pos = 22.5f;  // never shown
  else
    pos = static_cast<float>(34 - file);
  // Dividing by 23, the number of places from 0 to 22, makes the step from the last picture back
  // to the first as large as the others.
  const float turn = pos / 23.f * 2 * kPi;
  Image img(35, 35);
  const float c = 17.5f, r = 15.2f;
  glow(img, circle(c, c, r), hex(0x3a8cff), 2.2f, 0.5f);
  paint(img, circle(c, c, r), [&](float x, float y) {
    const float nx = (x - c) / r, ny = (y - c) / r;
    // Depth of the sphere at this point. The limit at 0 covers points just outside the circle,
    // where the root of a negative number would spoil the colour.
    const float nz = std::sqrt(std::max(0.f, 1 - nx * nx - ny * ny));
    // Point on the unit sphere, turned about the vertical axis (surface moves to the right).
    const float ca = std::cos(turn), sa = std::sin(turn);
    const float px = nx * ca - nz * sa, pz = nx * sa + nz * ca, py = ny;
    // The noise is sampled in space on the turned sphere, not on a flat map, so the surface has no
    // seam and the pictures show the same continents from different sides.
    const float land = fbm3(px * 1.6f + 4, py * 1.6f, pz * 1.6f, 4242, 5);
    const float cloud = fbm3(px * 2.6f, py * 3.6f + 9, pz * 2.6f, 777, 4);
    const float lat = std::abs(py);
    Rgb col;
    if (land > 0.55f) {
      // Height above the coast picks the colour: land of 0.65 gives h = 0.5 and a blend of 0.2,
      // still mostly green.
      const float h = (land - 0.55f) * 5;
      col = mix(hex(0x3aa845), hex(0xb59b5a), clamp01(h * 1.3f - 0.45f));
      if (lat > 0.55f) col = mix(col, hex(0x8ab070), 0.5f);
    } else {
      col = mix(hex(0x0b4fbf), hex(0x1f86e8), clamp01((land - 0.35f) * 5));
    }
    // Ice is laid over both land and sea, and clouds over everything, so the order of these mixes
    // matters.
    if (lat > 0.82f) col = mix(col, hex(0xf4f8ff), smoothstep(0.82f, 0.88f, lat));
    col = mix(col, Rgb{1, 1, 1}, smoothstep(0.58f, 0.7f, cloud) * 0.85f);
    // Sun from the upper left, soft terminator, bluish atmosphere at the rim.
    const float sun = clamp01(nx * -0.55f + ny * -0.45f + nz * 0.7f);
    // The light uses the unturned position, so the bright side stays in place while the surface
    // moves. A base of 0.22 keeps the night side visible.
    col = col * (0.22f + 0.95f * sun);
    // nz falls to 0 at the edge of the disc, so the blue haze gathers there and leaves the middle
    // clear.
    col = mix(col, hex(0x7ec8ff), std::pow(1 - nz, 2.5f) * 0.6f);
    const float glint = std::pow(clamp01(nx * -0.3f + ny * -0.38f + nz * 0.87f), 30.f);
    // Same threshold as the coast above, so only water mirrors the sun.
    if (land <= 0.55f) col = col + Rgb{glint, glint, glint} * 0.6f;
    return Rgba{col, 1};
  });
  return img;
}

Image visitor(int frame) {
  Image img(25, 30);
  const float cx = 12.5f;
  // Tractor beam: rings of light sliding down, one ring spacing every six frames.
  paint(img, polygon({{8.5f, 18}, {16.5f, 18}, {21, 29.5f}, {4, 29.5f}}), hex(0x1a6a60), 0.45f);
  for (int k = 0; k < 4; ++k) {
    // Rings lie 3 pixels apart and sink half a pixel a frame. After six frames each has reached
    // the place of the next one, so the loop closes without a jump.
    const float y = 19.5f + static_cast<float>(k) * 3 + static_cast<float>(frame) * 0.5f;
    if (y > 29) continue;
    // The rings widen on the way down to match the spreading beam.
    const float half = 4.3f + (y - 18) * 0.36f;
    paint(img, ellipse(cx, y, half, 0.75f), mix(hex(0xb0fff0), hex(0x40e0c0), (y - 19) / 11),
          0.95f);
  }
  // Glass dome with the pilot.
  const Sdf dome = intersect(circle(cx, 10.5f, 6.6f), box(cx, 7, 8, 5.4f, 0));
  paint(img, dome, [&](float x, float y) {
    Rgb c = mix(hex(0x2a5a8a), hex(0x10203a), (y - 4) / 8);
    // Dividing by the two half axes turns the oval head into a unit circle, so a length below 1
    // means inside. The eyes are tested in the same way.
    const float hd = len((x - cx) / 3.6f, (y - 8.2f) / 4.2f);
    if (hd < 1) {
      c = sphere_lit(hex(0x6cf04a), cx, 8.2f, 4.f, x, y, 0.4f, 10);
      const float el = len((x - cx + 1.7f) / 1.3f, (y - 8.6f) / 0.9f);
      const float er = len((x - cx - 1.7f) / 1.3f, (y - 8.6f) / 0.9f);
      if (el < 1 || er < 1) c = hex(0x0c0c14);
    }
    return Rgba{c, 1};
  });
  paint(img, segment(9.2f, 5.2f, 10.8f, 3.9f, 0.6f), Rgb{1, 1, 1}, 0.85f);
  // Hull: polished silver top, a thick gold band, darker underside.
  const Sdf hull = ellipse(cx, 14.6f, 12.3f, 4.3f);
  // Painted after the dome, so the hull covers its lower edge.
  paint(img, hull, [&](float, float y) {
    Rgb c = chrome((y - 10.3f) / 8.6f);
    const float band = y - 14.4f;
    if (band > -1.2f && band < 1.3f)
      c = lit(mix(hex(0xfff0a0), hex(0xc08010), (band + 1.2f) / 2.5f), band < -0.6f ? 0.4f : 0.f);
    return Rgba{c, 1};
  });
  // Running lights chase around the rim.
  for (int i = 0; i < 5; ++i) {
    const float lx = 4.5f + static_cast<float>(i) * 4.f;
    // Every third light is on, and the lit ones move one place to the left with each frame. The
    // pattern repeats after three frames and so fits twice into the six of the beam.
    const bool on = (i + frame) % 3 == 0;
    const Rgb lc = (i % 2) ? hex(0xff4060) : hex(0x50ffff);
    paint(img, circle(lx, 17.2f, 1.0f), on ? lc : lc * 0.35f);
    if (on) glow(img, circle(lx, 17.2f, 0.8f), lc, 2.4f, 0.5f);
  }
  // Twinkling golden sparkles: a rich visitor.
  const float tw[6] = {1, 0.55f, 0.15f, 0.15f, 0.55f, 1};
  for (int k = 0; k < 2; ++k) {
    const float sx = k ? 21.5f : 3.5f, sy = k ? 4.5f : 7.f;
    // The second sparkle runs three frames behind, half a cycle, so one is bright while the other
    // is faint.
    const float a = tw[(frame + k * 3) % 6];
    paint(img, star(sx, sy, 1.2f + 1.8f * a, 0.6f, 4, 0), hex(0xfff2a0), 0.4f + 0.6f * a);
  }
  return img;
}

// Phase runs in eighths of a cycle: file 1 gives 0, file 7 gives 6/8 and file 9 gives 7/8, so the
// step back to file 1 is equal to the others. Any other number above 7 falls at 7.5/8.
Image poison(int file) {
  // 35 x 35; the game shows pixels 2..32. Pictures 1..7 then 9 are shown in a loop.
  const float phase = (file <= 7 ? static_cast<float>(file - 1) : (file == 9 ? 7.f : 7.5f)) / 8.f;
  Image img(35, 35);
  const float cx = 17.5f;
  const Rgb slime = hex(0x7dff3a);
  const Sdf flask = unite(circle(cx, 21.5f, 10.f), box(cx, 9, 3.6f, 5, 1.2f));
  // The glow follows a full sine over the phase, so its brightness joins up where the loop
  // restarts.
  glow(img, flask, slime, 2.5f, 0.25f + 0.15f * std::sin(phase * 2 * kPi));
  paint(img, flask, [&](float x, float y) {
    Rgb glass = sphere_lit(hex(0x304a40), cx, 21.5f, 10.f, x, y, 0.9f, 30);
    const float level = 17.5f + 0.8f * std::sin(x * 0.6f + phase * 2 * kPi);
    // y grows downwards, so a greater y lies below the rippling surface. A little of the glass
    // colour is kept to leave the liquid behind the flask wall.
    if (y > level) glass = mix(sphere_lit(slime, cx, 21.5f, 10.f, x, y, 0.6f, 30), glass, 0.15f);
    return Rgba{glass, 1};
  });
  // Bubbles rising through the liquid.
  for (int i = 0; i < 4; ++i) {
    // The bubbles are a quarter cycle apart, and fmod sends each one back to the bottom when it
    // arrives. t from 0 to 1 moves it from y = 29 to 18, just under the surface.
    const float t = std::fmod(phase + static_cast<float>(i) * 0.25f, 1.f);
    const float by = 29 - t * 11, bx = cx - 5 + static_cast<float>(i) * 3.3f + std::sin(t * 6) * 1;
    paint(img, circle(bx, by, 0.9f + 0.5f * t), hex(0xe8ffd0), 0.9f);
  }
  // Skull label.
  const Sdf skull = unite(circle(cx, 23, 4.3f), box(cx, 27.2f, 2.6f, 1.8f, 0.8f));
  paint(img, skull, hex(0xf2efe4));
  paint(img, circle(cx - 1.7f, 23.2f, 1.25f), hex(0x101010));
  paint(img, circle(cx + 1.7f, 23.2f, 1.25f), hex(0x101010));
  paint(img, polygon({{cx, 24.8f}, {cx - 0.7f, 26}, {cx + 0.7f, 26}}), hex(0x101010));
  for (float tx : {-1.3f, 0.f, 1.3f}) paint(img, box(cx + tx, 28.3f, 0.2f, 0.9f, 0), hex(0x404040));
  // Cork with a wax seal.
  paint(img, box(cx, 4.4f, 3.4f, 2.4f, 1), [&](float x, float y) {
    return Rgba{sphere_lit(hex(0xb07038), cx, 4.4f, 4.f, x, y, 0.3f, 8), 1};
  });
  paint(img, box(cx, 6.6f, 4.4f, 0.9f, 0.6f), hex(0xc01830));
  // Clears the border that is not shown, including any glow that has spread into it.
  for (int y = 0; y < img.h(); ++y)
    for (int x = 0; x < img.w(); ++x)
      if (x < 2 || y < 2 || x >= 33 || y >= 33) img.at(x, y) = {{}, 0};
  return img;
}

Image star_sprite(bool second) {
  // 15 x 15; the game shows pixels 2..12.
  Image img(15, 15);
  const float c = 7.5f;
  if (!second) {
    const Sdf s = star(c, c + 0.3f, 5.4f, 2.3f, 5, 0);
    glow(img, s, hex(0xffb000), 1.2f, 0.5f);
    paint(img, s, [&](float x, float y) {
      return Rgba{lit(mix(hex(0xfff6a0), hex(0xffa000), (y - 2) / 10), bevel(s, x, y, 2.f)), 1};
    });
  } else {
    // Two thin diamonds, one upright and one lying, form a four-pointed twinkle.
    const Sdf s = unite(polygon({{c, 2}, {c + 1.3f, c}, {c, 13}, {c - 1.3f, c}}),
                        polygon({{2, c}, {c, c - 1.3f}, {13, c}, {c, c + 1.3f}}));
    glow(img, circle(c, c, 1.5f), hex(0x60c0ff), 4.f, 0.7f);
    paint(img, s, [&](float x, float y) {
      const float d = len(x - c, y - c);
      return Rgba{mix(Rgb{1, 1, 1}, hex(0x40b0ff), d / 5.5f), 1};
    });
  }
  for (int y = 0; y < img.h(); ++y)
    for (int x = 0; x < img.w(); ++x)
      if (x < 2 || y < 2 || x >= 13 || y >= 13) img.at(x, y) = {{}, 0};
  return img;
}

Image coin(Coin kind, int frame) {
  // Frames 0..4 turn the piece from facing us to nearly edge-on; the game plays them back and
  // forth.
  const float squeeze = std::cos(static_cast<float>(frame) * 0.32f);
  // These values describe the -500 piece; the branches replace them for the other kinds. The size
  // has to be settled before the image is made.
  int w = 40, h = 22;
  Rgb face = hex(0xd02828), rim = hex(0x601010), ink = hex(0xfff0e0);
  std::string label = "-500";
  if (kind == Coin::Minus1000) {
    w = 32, h = 31, face = hex(0x7a2ad8), rim = hex(0x30105a), label = "-1000";
  } else if (kind == Coin::Plus2000) {
    w = 25, h = 15, face = hex(0xffc83a), rim = hex(0x8a5a10), ink = hex(0x5a3000), label = "2000";
  }
  Image img(w, h);
  const float cx = static_cast<float>(w) / 2, cy = static_cast<float>(h) / 2;
  const float hw = (cx - 0.6f) * squeeze, hh = cy - 0.6f;
  const float radius = kind == Coin::Minus1000 ? std::min(hw, hh) : std::min(hh, 5.f);
  // The corner radius is held to the half width, since a narrow piece has no room for larger
  // corners.
  const Sdf outer = box(cx, cy, std::max(hw, 1.2f), hh, std::min(radius, std::max(hw, 1.2f)));
  const float edge = 1.6f;
  paint(img, outer, [&](float x, float y) { return Rgba{lit(rim, bevel(outer, x, y, 1.2f)), 1}; });
  const Sdf inner = offset(outer, -edge);
  paint(img, inner, [&](float x, float y) {
    Rgb c = mix(shade(face, 0.3f), face * 0.75f, (y - 1) / static_cast<float>(h));
    // Light sweeps across as the piece turns.
    const float sweep = static_cast<float>(frame) / 4.f;
    // The highlight moves from the left edge at frame 0 to the right edge at frame 4, and the term
    // with y makes it slant.
    const float band = std::abs((x - cx) / cx + (y - cy) / static_cast<float>(h) - (sweep * 2 - 1));
    c = mix(c, Rgb{1, 1, 1}, 0.45f * smoothstep(0.35f, 0.f, band));
    return Rgba{lit(c, bevel(inner, x, y, 2.f)), 1};
  });
  // Leaves the text out once the piece is too narrow to read, which among frames 0 to 4 happens
  // only at the last.
  if (squeeze > 0.45f) {
    const float tw = (static_cast<float>(w) - 2 * edge - 5) * squeeze;
    const float th = kind == Coin::Minus1000 ? 9.f : static_cast<float>(h) - 2 * edge - 5;
    // The text box narrows with the piece but keeps its height. With the aspect kept, the letters
    // could not be squeezed like the face they stand on.
    const Sdf t = text_sdf(label, cx - tw / 2, cy - th / 2, tw, th, TextFit{.keep_aspect = false});
    paint(img, translate(t, 0.6f, 0.6f), rim, 0.8f);
    paint(img, t, ink);
    if (kind == Coin::Minus1000) {
      // Skull-and-arrow mark above and below the text.
      paint(img, polygon({{cx - 4 * squeeze, 7}, {cx + 4 * squeeze, 7}, {cx, 11}}), ink, 0.9f);
      paint(img, polygon({{cx - 4 * squeeze, 21}, {cx + 4 * squeeze, 21}, {cx, 25}}), ink, 0.9f);
    }
  }
  return img;
}

Image pill(Pill kind, int frame) {
  const int w = 25, h = 15;
  Image img(w, h);
  Rgb body;
  // Colour and icon are chosen in two separate switches, so a new kind needs a case in both.
  switch (kind) {
    case Pill::Sticky:
      body = hex(0x2fd04a);
      break;
    case Pill::Shrink:
      body = hex(0xff5a28);
      break;
    case Pill::Enlarge:
      body = hex(0x2a8cff);
      break;
    case Pill::ExtraBall:
      body = hex(0xe040fb);
      break;
    case Pill::LoseBall:
      body = hex(0x6a6f7a);
      break;
    case Pill::Plus5000:
      body = hex(0xffc400);
      break;
  }
  const float cy = 7.5f;
  const Sdf shape = box(12.5f, cy, 12, 7, 7);
  paint(img, offset(shape, 0.4f), body * 0.25f);
  // Ten frames make one full turn.
  const float phase = static_cast<float>(frame) / 10.f * 2 * kPi;
  paint(img, shape, [&](float x, float y) {
    // A cylinder turning about its long axis: a light belt travels round it.
    const float v = (y - cy) / 6.5f;
    // The shape reaches 7 pixels from its axis but v is scaled by 6.5, so it can pass 1 at the
    // edges. asin has no result there, hence the clamp.
    const float a = std::asin(std::clamp(v, -1.f, 1.f));
    // Brightest where the surface angle equals the phase: in the middle at frame 0, and on the far
    // side, out of sight, at frame 5.
    const float belt = std::cos(a * 1.0f - phase);
    Rgb c = body * (0.55f + 0.45f * std::cos(a));
    c = mix(c, shade(body, 0.55f), 0.45f * smoothstep(0.75f, 1.f, belt));
    // End caps darker.
    if (std::abs(x - 12.5f) > 8.5f) c = c * 0.75f;
    // Fixed specular line.
    c = mix(c, Rgb{1, 1, 1}, 0.55f * smoothstep(0.35f, 0.f, std::abs(v + 0.55f)));
    return Rgba{c, 1};
  });
  // Seam lines between caps and middle.
  for (float sx : {4.f, 21.f}) paint(img, box(sx, cy, 0.35f, 6, 0), body * 0.35f, 0.8f);
  // Icon.
  const Rgb ink = kind == Pill::Plus5000 ? hex(0x4a2800) : Rgb{1, 1, 1};
  Sdf icon;
  switch (kind) {
    case Pill::Sticky:
      icon = text_sdf("C", 8.5f, 3.5f, 8, 8.5f);
      break;
    case Pill::Shrink:
      icon = unite(polygon({{6.5f, 4}, {11.5f, 7.5f}, {6.5f, 11}}),
                   polygon({{18.5f, 4}, {13.5f, 7.5f}, {18.5f, 11}}));
      break;
    case Pill::Enlarge:
      icon =
          unite(polygon({{11, 4}, {6, 7.5f}, {11, 11}}), polygon({{14, 4}, {19, 7.5f}, {14, 11}}));
      break;
    case Pill::ExtraBall:
      icon = text_sdf("+1", 7, 3.5f, 11, 8.5f);
      break;
    case Pill::LoseBall:
      icon = text_sdf("-1", 7.5f, 3.5f, 10, 8.5f);
      break;
    case Pill::Plus5000:
      icon = text_sdf("5K", 6.5f, 3.5f, 12, 8.5f);
      break;
  }
  // A dark copy set slightly down and to the right goes first, so the icon stays readable on light
  // bodies.
  paint(img, translate(icon, 0.6f, 0.7f), body * 0.3f, 0.9f);
  paint(img, icon, ink);
  return img;
}

// A diamond with bevelled edges, one pixel clear of the border at its four tips; the caller's
// colour is the only thing that varies.
Image small_marker(Rgb c) {
  Image img(16, 16);
  const Sdf d = polygon({{8, 1}, {15, 8}, {8, 15}, {1, 8}});
  paint(img, d, [&](float x, float y) { return Rgba{lit(c, bevel(d, x, y, 3)), 1}; });
  return img;
}

}  // namespace kc
