/*
 * Checks what SoftDisplay leaves in its 16-bit back buffer. The sprite tests paint a small SDL
 * surface, save it as a BMP in a temporary folder, load it into a sheet slot, set the slot's
 * colour key, draw it and read the pixels back as RGB565 values. The text test has no bitmap and
 * counts or locates the pixels that are not black. As the back buffer keeps what was drawn
 * earlier, the tests fill it with a known value before each drawing they measure.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "display/soft_display.h"
#include "support/temp_dir.h"

namespace korvalin {
namespace {

// Writes an SDL surface of the given format as a BMP file.
std::filesystem::path SaveBmp(const testing::TempDir& dir, const std::string& name, int w, int h,
                              Uint32 format, const std::function<void(SDL_Surface*)>& paint) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, SDL_BITSPERPIXEL(format), format);
  EXPECT_NE(s, nullptr);
  paint(s);
  const auto path = dir.path() / name;
  EXPECT_EQ(SDL_SaveBMP(s, path.c_str()), 0) << SDL_GetError();
  SDL_FreeSurface(s);
  return path;
}

Uint16 Pixel(SDL_Surface* s, int x, int y) {
  // The pitch is in bytes and may include padding at the end of a row, so it is halved to step in
  // 16-bit pixels rather than using the width.
  return static_cast<const Uint16*>(s->pixels)[y * (s->pitch / 2) + x];
}

struct SoftDisplayTest : ::testing::Test {
  testing::TempDir dir;
  SoftDisplay d;
  // The device is set up here, so each test starts with a fresh display whose back buffer is
  // ready.
  SoftDisplayTest() { d.SetUpDevice(); }
  SDL_Surface* Back() { return d.BackBuffer(); }
};

TEST_F(SoftDisplayTest, ColourKeyLeavesOutExactlyThePixelsThatBecomeZeroIn16Bits) {
  // RGB565 keeps 5, 6 and 5 bits. For {7, 3, 7} the shifts 7 >> 3, 3 >> 2 and 7 >> 3 all give 0,
  // so the pixel equals the key and is left out. For {8, 0, 0}, 8 >> 3 is 1, which makes 0x0800,
  // and the pixel is drawn.
  struct Case {
    Uint8 r, g, b;
    bool visible;
  } cases[] = {{0, 0, 0, false}, {7, 3, 7, false}, {8, 0, 0, true},
               {0, 4, 0, true},  {0, 0, 8, true},  {255, 255, 255, true}};
  const int n = static_cast<int>(std::size(cases));
  const auto file = SaveBmp(dir, "k.bmp", n, 1, SDL_PIXELFORMAT_RGB24, [&](SDL_Surface* s) {
    // The bitmap is a single row, so the pitch plays no part in finding a pixel.
    auto* p = static_cast<Uint8*>(s->pixels);
    for (int i = 0; i < n; ++i) {
      p[i * 3 + 0] = cases[i].r;  // RGB24 is stored red first
      p[i * 3 + 1] = cases[i].g;
      p[i * 3 + 2] = cases[i].b;
    }
  });
  d.LoadBitmapSurface({Sheet::SurfBall}, file);
  d.SetSourceColorKey({Sheet::SurfBall});
  // A value other than 0 is needed here: on a black buffer, a skipped pixel could not be told from
  // one drawn as black.
  SDL_FillRect(Back(), nullptr, 0x1234);  // something under the sprite
  d.DrawSprite(10, 10, {Sheet::SurfBall}, {});
  for (int i = 0; i < n; ++i) {
    SCOPED_TRACE(i);
    const Uint16 want = cases[i].visible
                            ? static_cast<Uint16>(((cases[i].r >> 3) << 11) |
                                                  ((cases[i].g >> 2) << 5) | (cases[i].b >> 3))
                            : 0x1234;
    EXPECT_EQ(Pixel(Back(), 10 + i, 10), want);
  }
}

TEST_F(SoftDisplayTest, RectanglesAndTheWholeInsideRule) {
  const auto file = SaveBmp(dir, "sq.bmp", 16, 16, SDL_PIXELFORMAT_RGB24, [](SDL_Surface* s) {
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        auto* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 3;
        // The lowest red is 8, which is still 1 after the shift by 3, so no pixel turns into the
        // key colour and the number of changed pixels equals the area drawn.
        p[0] = static_cast<Uint8>(8 * x + 8);  // each pixel its own colour
        p[1] = static_cast<Uint8>(8 * y + 8);
        p[2] = 200;
      }
  });
  d.LoadBitmapSurface({Sheet::SurfStar, 1}, file);
  d.SetSourceColorKey({Sheet::SurfStar, 1});
  // A sprite that would cross an edge is dropped whole, not clipped. With 16 pixels, x = 784 ends
  // at 800 and is drawn, while 785 ends at 801 and is not. The 11-pixel block may start at 789,
  // since 789 + 11 = 800. The source rectangle must also lie within its surface.
  struct Case {
    const char* what;
    std::int32_t x, y;
    Rect src;
    bool drawn;
  } cases[] = {
      {"whole surface", 0, 0, {}, true},
      {"11 x 11 block at (2, 2)", 100, 100, {2, 2, 13, 13}, true},
      {"touching the right and bottom edges", 784, 584, {}, true},
      {"one pixel past the right edge", 785, 0, {}, false},
      {"one pixel past the bottom edge", 0, 585, {}, false},
      {"parked at (-200, -200)", -200, -200, {}, false},
      {"a block that touches the edge", 789, 589, {2, 2, 13, 13}, true},
      {"a rectangle outside the surface", 0, 0, {2, 2, 20, 13}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SDL_FillRect(Back(), nullptr, 0);
    d.DrawSprite(c.x, c.y, {Sheet::SurfStar, 1}, c.src);
    int changed = 0;
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 800; ++x) changed += Pixel(Back(), x, y) != 0;
    // Right and bottom are exclusive: {2, 2, 13, 13} is 13 - 2 = 11 pixels each way. An empty
    // rectangle stands for the whole surface, so its size is given here.
    const int w = c.src.IsWhole() ? 16 : c.src.Right - c.src.Left;
    const int h = c.src.IsWhole() ? 16 : c.src.Bottom - c.src.Top;
    EXPECT_EQ(changed, c.drawn ? w * h : 0);
    if (c.drawn) {
      // The top-left pixel drawn is the rectangle's top-left pixel.
      const Uint16 want = static_cast<Uint16>((((8 * c.src.Left + 8) >> 3) << 11) |
                                              (((8 * c.src.Top + 8) >> 2) << 5) | (200 >> 3));
      EXPECT_EQ(Pixel(Back(), c.x, c.y), want);
    }
  }
}

TEST_F(SoftDisplayTest, BitmapsOfEightTwentyFourAndThirtyTwoBitsLoad) {
  for (Uint32 format : {SDL_PIXELFORMAT_INDEX8, SDL_PIXELFORMAT_RGB24, SDL_PIXELFORMAT_ARGB8888}) {
    SCOPED_TRACE(SDL_GetPixelFormatName(format));
    const auto file = SaveBmp(dir, "f.bmp", 5, 3, format, [](SDL_Surface* s) {
      // Only the 8-bit format has a palette. The colour is put in entry 1 so that SDL_MapRGB finds
      // an exact match and the fill gives the same colour in all three formats.
      if (s->format->palette != nullptr) {
        SDL_Color c{200, 100, 50, 255};
        SDL_SetPaletteColors(s->format->palette, &c, 1, 1);
      }
      SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 200, 100, 50));
    });
    d.LoadBitmapSurface({Sheet::SurfWin}, file);
    EXPECT_EQ(d.Size({Sheet::SurfWin}).w, 5);
    EXPECT_EQ(d.Size({Sheet::SurfWin}).h, 3);
    d.SetSourceColorKey({Sheet::SurfWin});
    SDL_FillRect(Back(), nullptr, 0);
    d.DrawSprite(0, 0, {Sheet::SurfWin}, {});
    // (4, 2) is the last pixel of the 5 by 3 bitmap, so a wrong row length or row order in loading
    // would be likely to show here.
    EXPECT_EQ(Pixel(Back(), 4, 2), ((200 >> 3) << 11) | ((100 >> 2) << 5) | (50 >> 3));
  }
  EXPECT_THROW(d.LoadBitmapSurface({Sheet::SurfWin}, dir.path() / "absent.bmp"), GameError);
  dir.Write("bad.bmp", "BM not really a bitmap");
  EXPECT_THROW(d.LoadBitmapSurface({Sheet::SurfWin}, dir.path() / "bad.bmp"), GameError);
}

TEST_F(SoftDisplayTest, TextIsDrawnWithItsAccentsInBothFaces) {
  for (const char* face : {"Verdana", "Courier New"}) {
    SCOPED_TRACE(face);
    d.SetTextFont(face);
    d.SetTextColor(0x00FFFFFF);
    // Counts the lit pixels between two columns in rows 90 to 119, after clearing the buffer so
    // that earlier text does not add to the count.
    auto inkIn = [&](const std::string& text, int x0, int x1) {
      SDL_FillRect(Back(), nullptr, 0);
      d.DrawString(100, 100, text);
      int ink = 0;
      for (int y = 90; y < 120; ++y)
        for (int x = x0; x < x1; ++x) ink += Pixel(Back(), x, y) != 0;
      return ink;
    };
    // The accent sits above the e: more ink over the letters than without it.
    EXPECT_GT(inkIn("F2   Mode Démo", 100, 260), inkIn("F2   Mode Demo", 100, 260));
    // Text starts at its top-left corner and is about 13 pixels high.
    SDL_FillRect(Back(), nullptr, 0);
    // The accent reaches above the capital and the g goes below the baseline, so the pair covers
    // the height of a line from top to bottom.
    d.DrawString(200, 200, "Ég");
    int top = 600, bottom = 0;
    for (int y = 180; y < 240; ++y)
      for (int x = 190; x < 240; ++x)
        if (Pixel(Back(), x, y) != 0) top = std::min(top, y), bottom = std::max(bottom, y);
    EXPECT_GE(top, 200);
    EXPECT_LE(bottom, 200 + 20);
  }
  EXPECT_NE(SoftDisplay::FindFontFile("Courier New").find("Liberation"), std::string::npos);
}

}  // namespace
}  // namespace korvalin
