// The window shows the back buffer scaled to the full screen, sending only the parts the
// display drew on: after any frame the window holds exactly the scaled picture of that frame.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <random>
#include <vector>

#include "display/frame_damage.h"
#include "platform/sdl/sdl_platform.h"
#include "support/window_pixels.h"

namespace korvalin {
namespace {

// The window holds the back buffer scaled, each pixel the frame's nearest one.
bool WindowShows(const SDL_Surface* window, const SDL_Surface* frame) {
  const std::string differs = testing::WindowDiffers(window, frame);
  if (!differs.empty()) ADD_FAILURE() << differs << " is not the back buffer's nearest pixel";
  return differs.empty();
}

TEST(WindowPresent, EveryFrameShowsWhollyScaledThoughOnlyChangedTilesAreSent) {
  SdlWindow window(false);  // full screen: the dummy display's 1024 × 768
  window.Open();
  const SDL_Surface* screen = window.WindowSurface();
  ASSERT_NE(screen, nullptr);
  ASSERT_NE(screen->w, 800) << "the window should be scaled for this test";
  SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, 800, 600, 16, SDL_PIXELFORMAT_RGB565);
  std::mt19937 rng(7);
  auto* px = static_cast<Uint16*>(frame->pixels);
  for (int i = 0; i < 800 * 600; ++i) px[i] = static_cast<Uint16>(rng());
  window.Show(frame);
  EXPECT_TRUE(WindowShows(screen, frame));

  struct Box {
    int x, y, w, h;
  };
  struct Change {
    const char* what;
    std::vector<Box> boxes;
  } changes[] = {
      {"one pixel in the middle", {{417, 301, 1, 1}}},
      {"the last pixel of the last, short band", {{799, 599, 1, 1}}},
      {"the first pixel", {{0, 0, 1, 1}}},
      {"two tiles one tile apart in a band", {{64, 40, 1, 3}, {130, 40, 1, 3}}},
      {"runs far apart in one band", {{10, 200, 5, 5}, {700, 200, 1, 1}}},
      {"a block across bands and tiles", {{250, 150, 300, 200}}},
      {"the whole frame", {{0, 0, 800, 600}}},
  };
  // As the display tells it: where it drew since the frame shown before.
  FrameDamage damage;
  frame->userdata = &damage;
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    damage.Clear();
    for (const Box& b : c.boxes) {
      for (int y = b.y; y < b.y + b.h; ++y)
        for (int x = b.x; x < b.x + b.w; ++x) px[y * frame->pitch / 2 + x] ^= 0x5A5A;
      damage.Mark(b.x, b.y, b.x + b.w, b.y + b.h);
    }
    window.Show(frame);
    EXPECT_TRUE(WindowShows(screen, frame));
  }
  damage.Clear();
  window.Show(frame);  // nothing drawn: nothing to send, and still the same picture
  EXPECT_TRUE(WindowShows(screen, frame));
  // Drawn over with the same pixels: sent again, the picture the same.
  damage.Mark(0, 0, 800, 600);
  window.Show(frame);
  EXPECT_TRUE(WindowShows(screen, frame));
  SDL_FreeSurface(frame);
  window.Release();
}

}  // namespace
}  // namespace korvalin
