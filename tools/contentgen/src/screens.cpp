#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>

#include "art.hpp"
#include "text.hpp"

namespace kc {

namespace {

// Shared by the title screen, the bonus banner and the menu picture, so a change here shows in all
// three.
const Lettering kGold{
    hex(0xfffbe0), hex(0xff9a00), hex(0x2a1000), hex(0xff7a00), 2.5f, 10, 0.45f, 3};
// Shared by the loading screen, the pause screen and the digits.
const Lettering kIce{hex(0xffffff), hex(0x2aa0ff), hex(0x041030), hex(0x2a80ff), 2.f, 6,
                     0.35f,         2.5f};

// A dark glass panel with a neon rim.
void panel(Image& img, float x0, float y0, float x1, float y1, Rgb rim, float radius = 10) {
  // The box takes a centre and half sizes, so corners are converted: 333..495 by 293..331 becomes
  // centre (414, 312) with halves 81 and 19.
  const Sdf p = box((x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2, (y1 - y0) / 2, radius);
  glow(img, p, rim, 6, 0.25f);
  paint(img, p, [&](float x, float y) {
    const float t = (y - y0) / (y1 - y0);
    Rgb c = mix(hex(0x1a2040), hex(0x0c0e1e), t);
    // Faint diagonal reflection of glass.
    const float refl = std::fmod(x - y * 0.6f + 4000, 240.f);
    // The band repeats every 240 pixels along the slant and fades over its first 60: strength 0.35
    // at 0, 0.175 at 30, nothing from 60. Adding 4000 above keeps the dividend positive, as fmod
    // would otherwise return negative values near the lower left.
    if (refl < 60) c = c + hex(0x0a0e1c) * (0.35f * (1 - refl / 60));
    return Rgba{c, 1};
  });
  const Sdf rim_shape = subtract(p, offset(p, -2.2f));
  paint(img, rim_shape, [&](float x, float y) { return Rgba{lit(rim, bevel(p, x, y, 2.2f)), 1}; });
  paint(img, subtract(offset(p, -3.2f), offset(p, -3.9f)), rim * 0.35f);
}

// first_code is an index into the table, not a brick code: 10 starts with brick 3, and the index
// wraps after 18 entries. Note that y comes before x0.
void brick_row_decor(Image& img, int y, int x0, int count, int first_code) {
  static const int codes[] = {12, 15, 16, 17, 18, 19, 21, 24, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  for (int i = 0; i < count; ++i) img.draw(brick(codes[(first_code + i) % 18]), x0 + i * 46, y);
}

// Lays 24 overlapping glows from start to end. Dividing by 23 makes the last one land exactly on
// the end point; on the way the radius grows from 0.5 to 4 and the strength from 0.08 to 0.30.
void trail(Image& img, float x0, float y0, float x1, float y1, Rgb c) {
  for (int i = 0; i < 24; ++i) {
    const float t = static_cast<float>(i) / 23.f;
    glow(img, circle(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, 0.5f + 3.5f * t), c, 3 + 5 * t,
         0.08f + 0.22f * t);
  }
}

}  // namespace

Image title_screen(const std::string& language) {
  // The subtitle in each language; the others take the French one's letters and place.
  static const std::map<std::string, std::string> subtitles = {{"fr", "CASSE-BRIQUES  ARCADE"},
                                                               {"en", "BRICK BREAKER  ARCADE"}};

  Image img(800, 600);
  space(img, 201, hex(0x04020c), hex(0x0a0820));
  nebula(img, 202, hex(0x8020a0), hex(0x1850d0), 0.55f, 1.2f);
  starfield(img, 203, 800);
  // Dark plate under "Initialisation...", which the game writes at (355, 305).
  panel(img, 333, 293, 495, 331, hex(0x3a8cff), 8);
  // Title.
  const Sdf title = text_sdf("KORVALIN", 70, 80, 660, 140);
  letter_art(img, title, kGold, 80, 220);
  // Sparkles on the letters.
  for (auto [sx, sy] : {std::pair{150.f, 92.f}, {470.f, 100.f}, {690.f, 190.f}}) {
    glow(img, circle(sx, sy, 1), Rgb{1, 1, 1}, 10, 0.7f);
    paint(img,
          unite(segment(sx - 12, sy, sx + 12, sy, 0.6f), segment(sx, sy - 12, sx, sy + 12, 0.6f)),
          Rgb{1, 1, 1}, 0.9f);
  }
  const Sdf sub = text_sdf_like(subtitles.at(language), subtitles.at("fr"), 240, 236, 320, 22);
  paint(img, offset(sub, 1.2f), hex(0x080418));
  paint(img, sub, hex(0x9ad8ff));
  // A wall of bricks, the ball flying off the paddle.
  brick_row_decor(img, 400, 32, 16, 0);
  brick_row_decor(img, 424, 55, 15, 5);
  brick_row_decor(img, 448, 78, 14, 10);
  trail(img, 330, 545, 455, 372, hex(0x40c0ff));
  const Image b = ball();
  img.draw(b, 449, 366);
  const Image p = paddle(75);
  img.draw(p, 290, 550);
  return img;
}

// Paints a border 20 pixels thick and leaves the middle untouched. The edge passes that follow
// change only the colour of pixels, so they rely on the first loop having made those pixels
// opaque.
Image frame_screen() {
  Image img(800, 600);  // everything not painted stays transparent
  const Rgb steel = hex(0x2c3a58);
  // dist_in is 0 at the outer edge of the picture and 19 beside the play field, so the metal
  // darkens inwards. A non-zero nx marks a side wall and makes the grooves run across it.
  auto wall_px = [&](int x, int y, float nx, float ny, float dist_in) {
    // Metal wall with a bevel facing the play field and horizontal grooves.
    Rgb c = mix(shade(steel, 0.15f), steel * 0.7f, clamp01(dist_in / 20));
    // The pattern repeats every 40 pixels: positions 0 and 1 are dark, 2 is light, and the rest
    // keep the plain metal.
    const float groove = std::fmod(static_cast<float>(nx != 0 ? y : x), 40.f);
    if (groove < 1.2f) c = c * 0.55f;
    if (groove >= 1.2f && groove < 2.2f) c = shade(c, 0.2f);
    (void)ny;
    img.at(x, y) = {c, 1};
  };
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) {
      // The side walls are tested first, so they own all four corners; the top wall and bottom bar
      // fill only x from 20 to 779.
      if (x < 20)
        wall_px(x, y, 1, 0, static_cast<float>(x));
      else if (x >= 780)
        wall_px(x, y, -1, 0, static_cast<float>(799 - x));
      else if (y < 20)
        wall_px(x, y, 0, 1, static_cast<float>(y));
      else if (y >= 580)
        img.at(x, y) = {mix(hex(0x141a2c), hex(0x0a0e1a), (y - 580) / 20.f), 1};
    }
  // Bevels and neon inner edges.
  for (int y = 0; y < 600; ++y) {
    // The two outermost columns are lightened on the left and darkened on the right, as if light
    // came from the left.
    for (int k = 0; k < 2; ++k) {
      img.at(k, y).c = shade(img.at(k, y).c, 0.35f);
      img.at(799 - k, y).c = img.at(799 - k, y).c * 0.5f;
    }
    // Starting at 18 rather than 0 lets the vertical lines meet the horizontal one drawn next at
    // the same depth.
    if (y >= 18) {
      img.at(18, y).c = hex(0x40d8ff);
      img.at(19, y).c = hex(0x1880c0);
      img.at(781, y).c = hex(0x40d8ff);
      img.at(780, y).c = hex(0x1880c0);
    }
  }
  for (int x = 18; x < 782; ++x) {
    img.at(x, 18).c = hex(0x40d8ff);
    img.at(x, 19).c = hex(0x1880c0);
  }
  for (int x = 0; x < 800; ++x) {
    img.at(x, 0).c = shade(img.at(x, 0).c, 0.35f);
    img.at(x, 580).c = hex(0x40d8ff);
    img.at(x, 581).c = hex(0x185a80);
  }
  // Rivets along the walls.
  for (int y = 60; y < 580; y += 80) {
    // Half-pixel centres put the rivets in the middle of walls covering 0..19 and 780..799.
    for (float wx : {9.5f, 789.5f}) {
      paint(img, circle(wx, static_cast<float>(y), 3), [&](float x, float yy) {
        return Rgba{sphere_lit(hex(0x8090b0), wx, static_cast<float>(y), 3, x, yy, 0.9f, 10), 1};
      });
    }
  }
  for (int x = 60; x < 780; x += 80) {
    // Drops the rivets at 300, 380 and 460; the plate drawn below spans x from 310 to 510.
    if (x > 290 && x < 520) continue;  // title plate
    paint(img, circle(static_cast<float>(x), 9.5f, 3), [&](float xx, float y) {
      return Rgba{sphere_lit(hex(0x8090b0), static_cast<float>(x), 9.5f, 3, xx, y, 0.9f, 10), 1};
    });
  }
  // Dark title plate in the top wall.
  const Sdf plate = box(410, 9, 100, 8, 3);
  paint(img, plate, [&](float x, float y) {
    // Negating the bevel reverses its slope, so the plate looks sunken instead of raised. The
    // score header and the options insets use the same trick.
    return Rgba{lit(hex(0x0e1424), -bevel(plate, x, y, 1.5f)), 1};
  });
  // Corner pieces.
  for (auto [cx, cy] : {std::pair{10.f, 10.f}, {790.f, 10.f}}) {
    // Spans 1..19 in both directions from its corner, so it must come after the neon lines whose
    // junction it covers.
    const Sdf c = box(cx, cy, 9, 9, 2);
    paint(img, c, [&](float x, float y) {
      return Rgba{lit(hex(0xe0a030), bevel(c, x, y, 2.5f)), 1};
    });
    paint(img, circle(cx, cy, 2.5f), hex(0x402000));
  }
  // Small lights on the bottom bar between the score fields.
  for (float lx : {180.f, 350.f, 510.f, 685.f}) paint(img, box(lx, 590, 1, 6, 1), hex(0x2a6080));
  return img;
}

Image loading_screen() {
  Image img(800, 600);
  space(img, 301, hex(0x020614), hex(0x081026));
  nebula(img, 302, hex(0x1060c0), hex(0x30c0b0), 0.45f, 1.4f);
  starfield(img, 303, 600);
  // Radiating rings around the central panel.
  for (int i = 0; i < 5; ++i) {
    // Radii run from 170 to 322 while opacity falls from 0.35 to 0.15. The panel shares the centre
    // (400, 310) and its corners are at most about 166 away, so even the smallest ring clears it.
    const float r = 170 + static_cast<float>(i) * 38;
    paint(img, subtract(circle(400, 310, r), circle(400, 310, r - 1.5f)), hex(0x2080c0),
          0.35f - static_cast<float>(i) * 0.05f);
  }
  panel(img, 250, 240, 550, 380, hex(0x30b0ff), 14);
  const Sdf top = text_sdf("KORVALIN", 230, 70, 340, 70);
  letter_art(img, top, kIce, 70, 140);
  brick_row_decor(img, 470, 47, 16, 3);
  brick_row_decor(img, 494, 70, 15, 8);
  return img;
}

Image pause_screen() {
  Image img(800, 600);
  space(img, 401, hex(0x0a0410), hex(0x140818));
  nebula(img, 402, hex(0xa02050), hex(0x4020a0), 0.4f, 1.3f);
  starfield(img, 403, 500);
  const Sdf t = text_sdf("PAUSE", 220, 230, 360, 110);
  letter_art(img, t, kIce, 230, 340);
  // Two pause bars.
  for (float bx : {365.f, 435.f}) {
    // The two bars span 349..381 and 419..451, which centres the pair on x = 400.
    const Sdf bar = box(bx, 420, 16, 40, 5);
    paint(img, bar, [&](float x, float y) {
      return Rgba{lit(hex(0x40b0ff), bevel(bar, x, y, 4)), 1};
    });
  }
  return img;
}

Image scores_panel() {
  Image img(400, 280);
  panel(img, 1, 1, 399, 279, hex(0xffb020), 16);
  // Header band behind "Top 10".
  const Sdf head = box(200, 20, 180, 13, 6);
  paint(img, head, [&](float x, float y) {
    return Rgba{lit(hex(0x3a2a10), -bevel(head, x, y, 2)), 1};
  });
  // Alternating row bands under the table lines.
  for (int i = 0; i < 10; ++i) {
    // Row centres are 48, 68 and so on to 228. A half height of 9 in a step of 20 leaves 2 pixels
    // between bands.
    const float y = 38 + static_cast<float>(i) * 20 + 10;
    const Sdf row = box(200, y, 186, 9, 3);
    paint(img, row, i % 2 ? hex(0x161c34) : hex(0x20284a));
  }
  for (int i = 0; i < 3; ++i) {
    const Rgb medal = i == 0 ? hex(0xffd040) : (i == 1 ? hex(0xd0d8e8) : hex(0xd08040));
    // Uses the same start and step as the rows, so the stars sit on the first three: 48, 68 and
    // 88.
    const float y = 48 + static_cast<float>(i) * 20;
    // The star is built twice, once as the area to paint and once for its bevel, so both argument
    // lists must stay equal.
    paint(img, star(381, y, 6, 2.6f, 5, 0), [&](float x, float yy) {
      return Rgba{lit(medal, bevel(star(381, y, 6, 2.6f, 5, 0), x, yy, 2)), 1};
    });
  }
  return img;
}

Image options_panel() {
  Image img(640, 480);
  panel(img, 1, 1, 639, 479, hex(0x40c0ff), 18);
  // Two insets: the keys on the left, the legend of bricks and capsules on the right.
  for (const auto& [x0, y0, x1, y1] :
       {std::array<float, 4>{52, 16, 324, 466}, {336, 46, 626, 470}}) {
    // Turns corner coordinates into centre and half sizes; the left inset becomes centre (188,
    // 241) with halves 136 and 225.
    const Sdf inset = box((x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2, (y1 - y0) / 2, 8);
    paint(img, inset, [&](float x, float y) {
      return Rgba{lit(hex(0x0e1228), -bevel(inset, x, y, 2.f) * 0.8f), 1};
    });
  }
  // Small lamps in the corners.
  for (auto [lx, ly] : {std::pair{20.f, 20.f}, {620.f, 20.f}, {20.f, 460.f}, {620.f, 460.f}}) {
    glow(img, circle(lx, ly, 3), hex(0x40c0ff), 6, 0.5f);
    paint(img, circle(lx, ly, 3), [&](float x, float y) {
      return Rgba{sphere_lit(hex(0x60d0ff), lx, ly, 3, x, y, 1, 10), 1};
    });
  }
  return img;
}

Image game_over() {
  Image img(300, 60);
  const Sdf t = text_sdf("GAME OVER", 8, 6, 284, 48);
  letter_art(
      img, t,
      Lettering{hex(0xffe0d0), hex(0xd01020), hex(0x200008), hex(0xff2020), 2.5f, 5, 0.4f, 2.5f}, 6,
      54);
  return img;
}

Image bonus_banner() {
  Image img(260, 50);
  const Sdf t = text_sdf("BONUS !", 10, 5, 240, 40);
  letter_art(img, t, kGold, 5, 45);
  return img;
}

Image loading_chip() {
  Image img(200, 20);
  const Sdf bar = box(100, 10, 98, 8, 8);
  paint(img, bar, hex(0x101830));
  // The filled part is fixed in the picture: x from 4 to 136 inside a bar from 2 to 198, about two
  // thirds.
  const Sdf fill = box(70, 10, 66, 5.5f, 5.5f);
  paint(img, fill, [&](float x, float y) {
    return Rgba{lit(mix(hex(0x40e0ff), hex(0x2060ff), x / 140), bevel(fill, x, y, 2)), 1};
  });
  return img;
}

Image digit(int d) {
  Image img(36, 48);
  // d must be 0 to 9, as it is added straight to the character '0'. With keep_aspect off, every
  // digit is fitted to the same 28 by 42 box without holding its proportions.
  const Sdf t = text_sdf(std::string(1, static_cast<char>('0' + d)), 4, 3, 28, 42,
                         TextFit{.keep_aspect = false});
  letter_art(img, t, kIce, 3, 45);
  return img;
}

Image letter(char c) {
  Image img(30, 36);
  const bool narrow = c == 'I' || c == 'J';
  const float w = narrow ? 12 : 23;
  const Sdf t = text_sdf(std::string(1, c), (30 - w) / 2, 3, w, 30, TextFit{.keep_aspect = false});
  letter_art(img, t,
             Lettering{hex(0xfffff0), hex(0xffa010), hex(0x301400), hex(0xffc040), 2, 3, 0.35f, 2},
             3, 33);
  return img;
}

Image menu_picture() {
  Image img(320, 240);
  space(img, 501, hex(0x04020c), hex(0x0c0a24));
  nebula(img, 502, hex(0x8020a0), hex(0x1850d0), 0.6f, 0.5f);
  starfield(img, 503, 200);
  const Sdf t = text_sdf("KORVALIN", 20, 18, 280, 60);
  letter_art(img, t, kGold, 18, 78);
  // Each row starts one entry later and wraps after seven, so equal bricks do not stack: the rows
  // begin with 12, 15 and 16.
  static const int codes[] = {12, 15, 16, 17, 18, 19, 21};
  for (int r = 0; r < 3; ++r)
    for (int i = 0; i < 6; ++i)
      img.draw(brick(codes[(i + r) % 7]), 22 + i * 46 + (r % 2) * 0, 100 + r * 22);
  trail(img, 120, 215, 190, 175, hex(0x40c0ff));
  img.draw(ball(), 184, 168);
  img.draw(paddle(75), 80, 218);
  return img;
}

// All coordinates are in the 256 pixel master, whatever size is asked for; only the finished
// picture is scaled.
Image app_icon(int size) {
  Image big(256, 256);
  const Sdf tile = box(128, 128, 120, 120, 40);
  paint(big, tile, [&](float x, float y) {
    Rgb c = mix(hex(0x243a80), hex(0x0a0c28), y / 256);
    return Rgba{lit(c, bevel(tile, x, y, 10, 1.2f) * 0.6f), 1};
  });
  const Rgb cols[3] = {hex(0xe53935), hex(0xfbd92d), hex(0x12c7d9)};
  for (int i = 0; i < 3; ++i) {
    const float y = 62 + static_cast<float>(i) * 40;
    // Only the middle brick has an odd index, so it alone shifts 18 pixels left, to x = 110.
    const float x = 128 - static_cast<float>(i % 2) * 18;
    const Sdf b = box(x, y, 78, 16, 6);
    paint(big, b, [&](float px, float py) { return Rgba{lit(cols[i], bevel(b, px, py, 7)), 1}; });
  }
  glow(big, circle(176, 200, 18), hex(0x60d0ff), 26, 0.6f);
  paint(big, circle(176, 200, 18), [&](float x, float y) {
    return Rgba{sphere_lit(hex(0xbff0ff), 176, 200, 18, x, y, 1, 16), 1};
  });
  if (size == 256) return big;
  return big.resized(size, size);
}

Image editor_icon(int size) {
  // The game's tile in green-blue, a placing grid, two bricks and a pencil laying a third.
  Image big(256, 256);
  const Sdf tile = box(128, 128, 120, 120, 40);
  paint(big, tile, [&](float x, float y) {
    Rgb c = mix(hex(0x1f6a78), hex(0x082028), y / 256);
    return Rgba{lit(c, bevel(tile, x, y, 10, 1.2f) * 0.6f), 1};
  });
  for (int i = 1; i < 6; ++i) {
    // Gives five lines at 61.3, 94.6, 127.9, 161.2 and 194.5, used for both directions.
    const float at = 28 + static_cast<float>(i) * 33.3f;
    paint(big, intersect(tile, box(at, 128, 1.2f, 100)), hex(0x9fe8f0), 0.25f);
    paint(big, intersect(tile, box(128, at, 100, 1.2f)), hex(0x9fe8f0), 0.25f);
  }
  const Rgb cols[2] = {hex(0xfbd92d), hex(0xe53935)};
  for (int i = 0; i < 2; ++i) {
    const Sdf b = box(95 + static_cast<float>(i) * 66, 78, 30, 13, 5);
    paint(big, b, [&](float px, float py) { return Rgba{lit(cols[i], bevel(b, px, py, 6)), 1}; });
  }
  const Sdf ghost = box(95, 145, 30, 13, 5);
  // Removing the box shrunk by 4 leaves a hollow outline, which marks the brick still being laid.
  paint(big, subtract(ghost, offset(ghost, -4)), hex(0xffffff), 0.8f);
  const Sdf body = segment(200, 96, 122, 174, 13);
  paint(big, body, [&](float px, float py) {
    return Rgba{lit(hex(0xf2a33a), bevel(body, px, py, 5)), 1};
  });
  // Continues the pencil's diagonal from (200, 96) at the same thickness, and is painted later so
  // that its rounded end covers the body's.
  paint(big, segment(213, 83, 200, 96, 13), hex(0xf06a8a));
  // The midpoint of the first two corners is (122, 174), where the body ends, and they lie about
  // 12.7 from it, close to the body's radius of 13. Moving the body means moving these points and
  // the dark point below as well.
  const Sdf tip = polygon({{113, 165}, {131, 183}, {104, 192}});
  paint(big, tip, hex(0xf3d9b0));
  paint(big, circle(107, 189, 4), hex(0x202020));
  if (size == 256) return big;
  return big.resized(size, size);
}

}  // namespace kc
