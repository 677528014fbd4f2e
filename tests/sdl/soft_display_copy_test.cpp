// The display's own keyed copies and its held-back clear, against SDL's keyed blit and fill
// doing the same steps on a surface of their own.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "display/frame_damage.h"
#include "display/soft_display.h"
#include "support/temp_dir.h"

namespace korvalin {
namespace {

struct Picture {
  SpriteRef ref;
  SDL_Surface* reference;  // the same bitmap, loaded and keyed the SDL way
};

class SoftDisplayCopyTest : public ::testing::Test {
 protected:
  ~SoftDisplayCopyTest() override {
    for (Picture& p : pictures) SDL_FreeSurface(p.reference);
    SDL_FreeSurface(model);
  }

  // A bitmap of w × h whose pixels are black (keyed) in runs, else of random colours.
  // With `border`, only a band of that many pixels along the edges has colours.
  void AddPicture(SpriteRef ref, int w, int h, double black, int border = 0) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
    std::bernoulli_distribution blackRun(black);
    std::uniform_int_distribution<int> byte(0, 255), runLength(1, 40);
    for (int y = 0; y < h; ++y) {
      auto* row = static_cast<Uint8*>(s->pixels) + y * s->pitch;
      for (int x = 0; x < w;) {
        const bool inside =
            border > 0 && x >= border && x < w - border && y >= border && y < h - border;
        const bool dark = blackRun(rng) || inside;
        const int end = std::min(w, x + runLength(rng));
        for (; x < end; ++x)
          for (int c = 0; c < 3; ++c)
            row[x * 3 + c] = dark ? static_cast<Uint8>(byte(rng) % 4)  // all become 0 in 16 bits
                                  : static_cast<Uint8>(byte(rng) | 0x80);
      }
    }
    const auto file = dir.path() / (std::to_string(pictures.size()) + ".bmp");
    ASSERT_EQ(SDL_SaveBMP(s, file.c_str()), 0) << SDL_GetError();
    SDL_FreeSurface(s);
    display.LoadBitmapSurface(ref, file);
    display.SetSourceColorKey(ref);
    SDL_Surface* loaded = SDL_LoadBMP(file.c_str());
    SDL_Surface* reference = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB565, 0);
    SDL_FreeSurface(loaded);
    SDL_SetColorKey(reference, SDL_TRUE, 0);
    pictures.push_back({ref, reference});
  }

  void Clear() {
    display.ClearBackBuffer();
    SDL_FillRect(model, nullptr, 0);
  }

  void Draw(const Picture& p, int x, int y, Rect src) {
    display.DrawSprite(x, y, p.ref, src);
    if (src.IsWhole()) src = Rect{0, 0, p.reference->w, p.reference->h};
    SDL_Rect from{src.Left, src.Top, src.Right - src.Left, src.Bottom - src.Top};
    SDL_Rect to{x, y, from.w, from.h};
    if (x >= 0 && y >= 0 && x + from.w <= 800 && y + from.h <= 600)
      SDL_BlitSurface(p.reference, &from, model, &to);
  }

  bool SameAsModel() {
    SDL_Surface* back = display.BackBuffer();
    for (int y = 0; y < 600; ++y)
      if (std::memcmp(static_cast<Uint8*>(back->pixels) + y * back->pitch,
                      static_cast<Uint8*>(model->pixels) + y * model->pitch, 1600) != 0)
        return false;
    return true;
  }

  bool FrameIsModel(const SDL_Surface* frame) const {
    for (int y = 0; y < 600; ++y)
      if (std::memcmp(static_cast<const Uint8*>(frame->pixels) + y * frame->pitch,
                      static_cast<const Uint8*>(model->pixels) + y * model->pitch, 1600) != 0)
        return false;
    return true;
  }

  std::mt19937 rng{12345};
  testing::TempDir dir;
  SoftDisplay display;
  SDL_Surface* model = SDL_CreateRGBSurfaceWithFormat(0, 800, 600, 16, SDL_PIXELFORMAT_RGB565);
  std::vector<Picture> pictures;
};

TEST_F(SoftDisplayCopyTest, KeyedCopiesAndHeldBackClearsMatchSdl) {
  display.SetUpDevice();
  AddPicture({Sheet::SurfBackground}, 800, 600, 0.2);
  AddPicture({Sheet::SurfFrame}, 800, 600, 0.9);
  AddPicture({Sheet::SurfBall}, 37, 23, 0.4);
  AddPicture({Sheet::SurfWin}, 900, 650, 0.3);  // larger than the screen: drawn in part
  const Picture &background = pictures[0], &frame = pictures[1], &ball = pictures[2],
                &large = pictures[3];
  // Something on screen that a keyed copy must leave where its picture is black.
  SDL_Surface* back = display.BackBuffer();
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) {
      const auto v = static_cast<Uint16>(rng());
      static_cast<Uint16*>(back->pixels)[y * back->pitch / 2 + x] = v;
      static_cast<Uint16*>(model->pixels)[y * model->pitch / 2 + x] = v;
    }

  struct Step {
    const char* what;
    std::function<void()> run;
  };
  const Step steps[] = {
      {"a picture over what is there", [&] { Draw(ball, 100, 50, {}); }},
      {"a block of it",
       [&] {
         Draw(ball, 5, 7, {3, 2, 30, 21});
       }},
      {"a whole screen over what is there", [&] { Draw(frame, 0, 0, {}); }},
      {"clear, then a whole screen",
       [&] {
         Clear();
         Draw(background, 0, 0, {});
       }},
      {"clear, a sprite, then a whole screen over it",
       [&] {
         Clear();
         Draw(ball, 300, 300, {});
         Draw(frame, 0, 0, {});
       }},
      {"clear, then a small sprite",
       [&] {
         Clear();
         Draw(ball, 763, 577, {});
       }},
      {"clear, then a screen cut from a larger picture",
       [&] {
         Clear();
         Draw(large, 0, 0, {50, 30, 850, 630});
       }},
      {"clear, then a copy that draws nothing",
       [&] {
         Clear();
         Draw(ball, -200, -200, {});
       }},
      {"clear, then nothing", [&] { Clear(); }},
      {"clear, then a screen one pixel short",
       [&] {
         Clear();
         Draw(large, 0, 0, {0, 0, 800, 599});
       }},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.run();
    EXPECT_TRUE(SameAsModel());
  }
  // Many random copies of every picture and block over a busy screen.
  std::uniform_int_distribution<int> pick(0, 3), coin(0, 9);
  for (int i = 0; i < 300; ++i) {
    const Picture& p = pictures[static_cast<size_t>(pick(rng))];
    const int w = p.reference->w, h = p.reference->h;
    std::uniform_int_distribution<int> left(0, w - 1), top(0, h - 1);
    Rect src{};
    if (coin(rng) < 7) {
      src.Left = left(rng);
      src.Top = top(rng);
      src.Right = std::uniform_int_distribution<int>(src.Left + 1, w)(rng);
      src.Bottom = std::uniform_int_distribution<int>(src.Top + 1, h)(rng);
    }
    if (coin(rng) == 0) Clear();
    Draw(p, std::uniform_int_distribution<int>(0, 799)(rng) * (coin(rng) < 2 ? 0 : 1),
         std::uniform_int_distribution<int>(0, 599)(rng) * (coin(rng) < 2 ? 0 : 1), src);
  }
  EXPECT_TRUE(SameAsModel());
}

TEST_F(SoftDisplayCopyTest, PresentAndTextSeeTheClear) {
  display.SetUpDevice();
  display.KeepPresentedFrame(true);
  SDL_FillRect(display.BackBuffer(), nullptr, 0xFFFF);
  display.ClearBackBuffer();
  display.Present();
  SDL_Surface* shown = display.PresentedFrame();
  ASSERT_NE(shown, nullptr);
  int lit = 0;
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) lit += static_cast<Uint16*>(shown->pixels)[y * 800 + x] != 0;
  EXPECT_EQ(lit, 0) << "a cleared frame with nothing drawn is black";

  SDL_FillRect(display.BackBuffer(), nullptr, 0xFFFF);
  display.ClearBackBuffer();
  display.SetTextFont("Verdana");
  display.SetTextColor(0x00FFFFFF);
  display.DrawString(10, 10, "Score :  100");
  display.Present();
  lit = 0;
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) lit += static_cast<Uint16*>(shown->pixels)[y * 800 + x] != 0;
  EXPECT_GT(lit, 0);
  EXPECT_LT(lit, 2000) << "the text stands on a cleared screen";
}

// Frames on the same background copy back only what was drawn over; the window is told which
// tiles may have changed and where in each, and every other pixel must be as in the frame
// presented before.
TEST_F(SoftDisplayCopyTest, FramesOnOneBackgroundAndTheTilesTheyChange) {
  std::vector<Uint16> shown(800 * 600, 0);
  int presents = 0, partial = 0;
  display.onPresent = [&](SDL_Surface* frame) {
    ++presents;
    EXPECT_TRUE(FrameIsModel(frame)) << "present " << presents;
    const auto* damage = static_cast<const FrameDamage*>(frame->userdata);
    ASSERT_NE(damage, nullptr);
    partial += damage->all ? 0 : 1;
    int outside = 0;
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 800; ++x) {
        const Uint16 v = static_cast<const Uint16*>(frame->pixels)[y * frame->pitch / 2 + x];
        const int col = x / FrameDamage::kTileW, row = y / FrameDamage::kTileH;
        const FrameDamage::Span span = damage->SpanOf(col, row);
        const int tx = x % FrameDamage::kTileW, ty = y % FrameDamage::kTileH;
        const bool inside =
            damage->Has(col, row) && tx >= span.x0 && tx < span.x1 && ty >= span.y0 && ty < span.y1;
        if (!inside) outside += v != shown[y * 800 + x];
        shown[y * 800 + x] = v;
      }
    EXPECT_EQ(outside, 0) << "pixels changed outside the damage at present " << presents;
  };
  display.SetUpDevice();
  AddPicture({Sheet::SurfBackground}, 800, 600, 0.2);
  AddPicture({Sheet::SurfStart}, 800, 600, 0.3);
  AddPicture({Sheet::SurfFrame}, 800, 600, 0.3, 20);
  AddPicture({Sheet::SurfBall}, 37, 23, 0.4);
  AddPicture({Sheet::SurfWin}, 900, 650, 0.3);
  display.SetTextFont("Verdana");
  display.SetTextColor(0x00FFFFFF);
  std::uniform_int_distribution<int> percent(0, 99), px(0, 763), py(0, 577);
  for (int f = 0; f < 120; ++f) {
    const int what = percent(rng);
    if (what < 5) Draw(pictures[3], px(rng), py(rng), {});  // drawn, then cleared away
    Clear();
    if (what < 70) {
      Draw(pictures[0], 0, 0, {});  // the usual background
    } else if (what < 80) {
      Draw(pictures[1], 0, 0, {});  // another one
    } else if (what < 85) {
      Draw(pictures[4], 0, 0, {10, 20, 810, 620});  // a screen cut from a larger picture
    } else if (what < 90) {
      Draw(pictures[3], px(rng), py(rng), {});  // no background at all
    }
    for (int n = percent(rng) % 6; n > 0; --n) Draw(pictures[3], px(rng), py(rng), {});
    Draw(pictures[2], 0, 0, {});  // the screen frame over everything
    if (what % 7 == 0) {
      display.DrawString(px(rng), py(rng), "Score :  " + std::to_string(f));
      // Text is not part of the model: take the back buffer as it is from here.
      SDL_Surface* back = display.BackBuffer();
      SDL_BlitSurface(back, nullptr, model, nullptr);
    }
    display.Present();
    if (what % 11 == 0) {  // drawing after a present, presented again
      Draw(pictures[3], px(rng), py(rng), {});
      display.Present();
    }
  }
  EXPECT_GT(partial, 60) << "most frames on the same background should be partial";
}

// Texts drawn frame after frame, mostly the same ones in the same order, some new at each
// frame so that the cache is swept now and then: each frame shows what a display shows that
// draws the same texts in an order turned by one at each frame, never as the frame before.
TEST_F(SoftDisplayCopyTest, TextsFrameAfterFrameAndThroughTheCachesSweeps) {
  SoftDisplay reference;
  for (SoftDisplay* d : {&display, &reference}) {
    d->SetUpDevice();
    d->SetTextFont("Verdana");
  }
  struct Line {
    int x, y;
    std::string text;
    std::uint32_t colour;
  };
  for (int f = 0; f < 1100; ++f) {
    const std::vector<Line> lines = {
        {35, 583, "Balles : " + std::to_string(5 - f / 400), 0x00FFFFFF},
        {200, 583, "Score :  " + std::to_string(f * 10), 0x00FFFFFF},  // new at every frame
        {370, 583, "Niveau : 1", f % 50 < 25 ? 0x00FFFFFFu : 0x0000FFFFu},
        {10, 10 + (f % 3) * 30, f % 4 == 0 ? "Pause" : "Options(F6)", 0x00FFFFFF},
    };
    display.ClearBackBuffer();
    reference.ClearBackBuffer();
    for (size_t i = 0; i < lines.size(); ++i) {
      const Line& a = lines[i];
      const Line& b = lines[(i + static_cast<size_t>(f)) % lines.size()];
      display.SetTextColor(a.colour);
      display.DrawString(a.x, a.y, a.text);
      reference.SetTextColor(b.colour);
      reference.DrawString(b.x, b.y, b.text);
    }
    display.Present();
    reference.Present();
    SDL_Surface *got = display.BackBuffer(), *want = reference.BackBuffer();
    for (int y = 0; y < 600; ++y)
      ASSERT_EQ(std::memcmp(static_cast<Uint8*>(got->pixels) + y * got->pitch,
                            static_cast<Uint8*>(want->pixels) + y * want->pitch, 1600),
                0)
          << "frame " << f << ", row " << y;
  }
}

// The screens shown now and then keep their pixels only while frames draw them: read again for
// the next frame that does, the same pixels; their file gone or changed meanwhile, that
// picture alone is left out and the game goes on.
TEST_F(SoftDisplayCopyTest, ScreensShownNowAndThenAreReadAgainWhenShown) {
  display.SetUpDevice();
  display.KeepPresentedFrame(true);
  AddPicture({Sheet::SurfBackground}, 800, 600, 0.2);
  AddPicture({Sheet::SurfPause}, 800, 600, 0.0);
  AddPicture({Sheet::SurfStart}, 800, 600, 0.3);  // keyed over the pause picture
  AddPicture({Sheet::SurfHighScores}, 400, 280, 0.1);
  const Picture &background = pictures[0], &pause = pictures[1], &start = pictures[2],
                &scores = pictures[3];
  const auto fileOf = [this](int n) { return dir.path() / (std::to_string(n) + ".bmp"); };
  const auto frame = [&](bool endScreen, bool board) {
    Clear();
    Draw(background, 0, 0, {});
    if (endScreen) {
      Draw(pause, 0, 0, {});
      Draw(start, 0, 0, {});
    }
    if (board) Draw(scores, 210, 280, {});
    display.Present();
    return FrameIsModel(display.PresentedFrame());
  };
  EXPECT_TRUE(frame(true, true)) << "first shown";
  EXPECT_TRUE(frame(false, false)) << "left";
  EXPECT_TRUE(frame(true, false)) << "shown again";
  // Shown frame after frame, it is held: its file may go meanwhile.
  std::filesystem::rename(fileOf(1), fileOf(9));
  EXPECT_TRUE(frame(true, false)) << "held while shown";
  EXPECT_TRUE(frame(false, false));
  // Let go when left: shown again without its file, it is left out, the rest drawn.
  SDL_FillRect(model, nullptr, 0);
  SDL_BlitSurface(background.reference, nullptr, model, nullptr);
  SDL_BlitSurface(start.reference, nullptr, model, nullptr);
  display.ClearBackBuffer();
  display.DrawSprite(0, 0, background.ref, {});
  display.DrawSprite(0, 0, pause.ref, {});
  display.DrawSprite(0, 0, start.ref, {});
  display.Present();
  EXPECT_TRUE(FrameIsModel(display.PresentedFrame())) << "its file gone";
  // A file changed to another size cannot stand in for the picture whose copies were checked.
  SDL_Surface* small = SDL_CreateRGBSurfaceWithFormat(0, 40, 30, 24, SDL_PIXELFORMAT_RGB24);
  SDL_FillRect(small, nullptr, SDL_MapRGB(small->format, 200, 100, 50));
  ASSERT_EQ(SDL_SaveBMP(small, fileOf(3).c_str()), 0);
  SDL_FreeSurface(small);
  SDL_FillRect(model, nullptr, 0);
  SDL_BlitSurface(background.reference, nullptr, model, nullptr);
  display.ClearBackBuffer();
  display.DrawSprite(0, 0, background.ref, {});
  display.DrawSprite(210, 280, scores.ref, {});
  display.Present();
  EXPECT_TRUE(FrameIsModel(display.PresentedFrame())) << "its file changed";
}

}  // namespace
}  // namespace korvalin
