// On an X server the window sends its pixels itself. What the server holds after each frame
// must be the frame scaled, with black bars around it: read back from the server. Runs only
// where SDL_VIDEODRIVER=x11 (tests/e2e/window_x11_xvfb.sh starts it under Xvfb).
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "display/frame_damage.h"
#include "platform/sdl/sdl_platform.h"
#include "support/window_pixels.h"

#ifdef KORVALIN_HAVE_X11
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace korvalin {
namespace {

#ifdef KORVALIN_HAVE_X11
// What the X server holds in the window, as a surface of 32-bit pixels (null when it cannot be
// read back).
SDL_Surface* ServerPicture(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE) return nullptr;
  Display* display = info.info.x11.display;
  XSync(display, False);
  XWindowAttributes attrs;
  if (XGetWindowAttributes(display, info.info.x11.window, &attrs) == 0) return nullptr;
  XImage* image = XGetImage(display, info.info.x11.window, 0, 0, static_cast<unsigned>(attrs.width),
                            static_cast<unsigned>(attrs.height), AllPlanes, ZPixmap);
  if (image == nullptr) return nullptr;
  const Uint32 kind = SDL_MasksToPixelFormatEnum(32, static_cast<Uint32>(image->red_mask),
                                                 static_cast<Uint32>(image->green_mask),
                                                 static_cast<Uint32>(image->blue_mask), 0);
  SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, attrs.width, attrs.height, 32, kind);
  for (int y = 0; y < attrs.height; ++y)
    for (int x = 0; x < attrs.width; ++x) {
      const auto v = static_cast<Uint32>(XGetPixel(image, x, y));
      std::memcpy(static_cast<Uint8*>(picture->pixels) + y * picture->pitch + x * 4, &v, 4);
    }
  XDestroyImage(image);
  return picture;
}

// The first pixel where the server's picture is not the frame scaled, or an empty string.
std::string ServerDiffers(SDL_Window* window, const SDL_Surface* frame) {
  SDL_Surface* picture = ServerPicture(window);
  if (picture == nullptr) return "the window cannot be read back";
  std::string where = testing::WindowDiffers(picture, frame);
  // Outside the picture: black bars.
  const Uint32 mask = picture->format->Rmask | picture->format->Gmask | picture->format->Bmask;
  const int w = picture->w, h = picture->h;
  const int dw = w * 600 >= h * 800 ? h * 800 / 600 : w;
  const int dh = w * 600 >= h * 800 ? h : w * 600 / 800;
  const int ox = (w - dw) / 2, oy = (h - dh) / 2;
  for (int y = 0; y < h && where.empty(); ++y)
    for (int x = 0; x < w; ++x) {
      if (x >= ox && x < ox + dw && y >= oy && y < oy + dh) continue;
      Uint32 v = 0;
      std::memcpy(&v, static_cast<const Uint8*>(picture->pixels) + y * picture->pitch + x * 4, 4);
      if ((v & mask) != 0) {
        where = "bar pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")";
        break;
      }
    }
  SDL_FreeSurface(picture);
  return where;
}

TEST(WindowX11, TheServerShowsEveryFrameScaledWhenTheWindowSendsItself) {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (driver == nullptr || std::string(driver) != "x11") GTEST_SKIP() << "not on an X server";
  SdlWindow window(false);  // full screen on the 1024 × 768 screen: scaled
  window.Open();
  ASSERT_TRUE(window.SendsToX11());
  // No copy of the whole window kept beside the server's.
  EXPECT_EQ(window.WindowSurface(), nullptr);
  SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, 800, 600, 16, SDL_PIXELFORMAT_RGB565);
  std::mt19937 rng(11);
  auto* px = static_cast<Uint16*>(frame->pixels);
  for (int i = 0; i < 800 * 600; ++i) px[i] = static_cast<Uint16>(rng());
  window.Show(frame);  // the whole picture
  EXPECT_EQ(ServerDiffers(window.window(), frame), "");

  struct Box {
    int x, y, w, h;
  };
  struct Change {
    const char* what;
    Box box;
  } changes[] = {
      {"one pixel", {417, 301, 1, 1}},
      {"the corners' pixels", {0, 0, 1, 1}},
      {"the last pixel", {799, 599, 1, 1}},
      {"a ball", {300, 200, 14, 14}},
      {"the row at the bottom", {0, 580, 800, 20}},
      {"a block under a quarter of the window", {100, 100, 300, 150}},
      {"a block over a quarter of the window", {0, 0, 600, 400}},
      {"small again after a large one", {640, 480, 20, 10}},
  };
  // As the display tells it: where it drew since the frame shown before.
  FrameDamage damage;
  frame->userdata = &damage;
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    for (int y = c.box.y; y < c.box.y + c.box.h; ++y)
      for (int x = c.box.x; x < c.box.x + c.box.w; ++x) px[y * frame->pitch / 2 + x] ^= 0x5A5A;
    damage.Clear();
    damage.Mark(c.box.x, c.box.y, c.box.x + c.box.w, c.box.y + c.box.h);
    window.Show(frame);
    EXPECT_EQ(ServerDiffers(window.window(), frame), "");
  }
  // Alt+Enter: a window of another size; the window still sends itself, the whole picture
  // first, then what changes.
  auto changeOne = [&](int at) {
    px[at] ^= 0xFFFF;
    damage.Clear();
    damage.Mark(at % 800, at / 800, at % 800 + 1, at / 800 + 1);
  };
  window.ToggleFullscreen();
  damage.Clear();
  window.Show(frame);
  changeOne(1000);
  window.Show(frame);
  EXPECT_TRUE(window.SendsToX11());
  EXPECT_EQ(ServerDiffers(window.window(), frame), "");
  // And back to the whole screen.
  window.ToggleFullscreen();
  damage.Clear();
  window.Show(frame);
  changeOne(2000);
  window.Show(frame);
  EXPECT_EQ(ServerDiffers(window.window(), frame), "");
  SDL_FreeSurface(frame);
  window.Release();
}

// A local server reads the boxes from a ring of shared memory, which starts over every few
// frames when they are large: no box may be overwritten before the server has read it, nor
// one lost at the turn.
TEST(WindowX11, BoxesSentThroughTheSharedRingAllArrive) {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (driver == nullptr || std::string(driver) != "x11") GTEST_SKIP() << "not on an X server";
  SdlWindow window(false);
  window.Open();
  ASSERT_TRUE(window.SendsToX11());
#ifdef KORVALIN_HAVE_XSHM
  EXPECT_TRUE(window.SendsFromSharedMemory());
#endif
  SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, 800, 600, 16, SDL_PIXELFORMAT_RGB565);
  auto* px = static_cast<Uint16*>(frame->pixels);
  const int pitch = frame->pitch / 2;
  std::mt19937 rng(5);
  for (int i = 0; i < 800 * 600; ++i) px[i] = static_cast<Uint16>(rng());
  window.Show(frame);
  // Boxes from a ball's to a third of the screen, a few a frame, far more in all than the
  // ring holds; nothing is read back between frames.
  FrameDamage damage;
  frame->userdata = &damage;
  for (int f = 0; f < 60; ++f) {
    damage.Clear();
    for (int b = 0; b < 3; ++b) {
      const int w = 1 + static_cast<int>(rng() % 400), h = 1 + static_cast<int>(rng() % 300);
      const int x = static_cast<int>(rng() % static_cast<unsigned>(800 - w + 1));
      const int y = static_cast<int>(rng() % static_cast<unsigned>(600 - h + 1));
      const auto v = static_cast<Uint16>(rng());
      for (int r = y; r < y + h; ++r)
        for (int c = x; c < x + w; ++c) px[r * pitch + c] ^= v;
      damage.Mark(x, y, x + w, y + h);
    }
    window.Show(frame);
  }
  EXPECT_EQ(ServerDiffers(window.window(), frame), "");
  SDL_FreeSurface(frame);
  window.Release();
}
#endif

}  // namespace
}  // namespace korvalin
