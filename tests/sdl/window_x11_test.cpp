// On an X server the window sends its small changes itself. What the server holds after each
// frame must be the window surface, so the scaled frame: read back from the server. Runs only
// where SDL_VIDEODRIVER=x11 (tests/e2e/window_x11_xvfb.sh starts it under Xvfb).
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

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
// The first pixel where the X window differs from the window surface, or an empty string.
std::string ServerDiffers(SDL_Window* window, const SDL_Surface* surface) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE) return "no window information";
  Display* display = info.info.x11.display;
  XSync(display, False);
  XImage* image = XGetImage(display, info.info.x11.window, 0, 0, static_cast<unsigned>(surface->w),
                            static_cast<unsigned>(surface->h), AllPlanes, ZPixmap);
  if (image == nullptr) return "the window cannot be read back";
  std::string where;
  const Uint32 mask = surface->format->Rmask | surface->format->Gmask | surface->format->Bmask;
  for (int y = 0; y < surface->h && where.empty(); ++y)
    for (int x = 0; x < surface->w; ++x) {
      Uint32 want = 0;
      std::memcpy(&want, static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * 4,
                  4);
      if ((static_cast<Uint32>(XGetPixel(image, x, y)) & mask) != (want & mask)) {
        where = "server pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")";
        break;
      }
    }
  XDestroyImage(image);
  return where;
}

TEST(WindowX11, TheServerShowsEveryFrameScaledWhenTheWindowSendsItself) {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (driver == nullptr || std::string(driver) != "x11") GTEST_SKIP() << "not on an X server";
  SdlWindow window(false);  // full screen on the 1024 × 768 screen: scaled
  window.Open();
  ASSERT_TRUE(window.SendsToX11());
  const SDL_Surface* screen = window.WindowSurface();
  ASSERT_EQ(screen->format->BytesPerPixel, 4);
  SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, 800, 600, 16, SDL_PIXELFORMAT_RGB565);
  std::mt19937 rng(11);
  auto* px = static_cast<Uint16*>(frame->pixels);
  for (int i = 0; i < 800 * 600; ++i) px[i] = static_cast<Uint16>(rng());
  window.Show(frame);  // the whole picture, through SDL
  EXPECT_EQ(ServerDiffers(window.window(), screen), "");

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
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    for (int y = c.box.y; y < c.box.y + c.box.h; ++y)
      for (int x = c.box.x; x < c.box.x + c.box.w; ++x) px[y * frame->pitch / 2 + x] ^= 0x5A5A;
    window.Show(frame);
    EXPECT_EQ(testing::WindowDiffers(screen, frame), "");
    EXPECT_EQ(ServerDiffers(window.window(), screen), "");
  }
  // Alt+Enter: a window of another size, its own surface; small changes still go straight.
  window.ToggleFullscreen();
  screen = window.WindowSurface();
  window.Show(frame);
  px[1000] ^= 0xFFFF;
  window.Show(frame);
  EXPECT_TRUE(window.SendsToX11());
  EXPECT_EQ(testing::WindowDiffers(screen, frame), "");
  EXPECT_EQ(ServerDiffers(window.window(), screen), "");
  SDL_FreeSurface(frame);
  window.Release();
}
#endif

}  // namespace
}  // namespace korvalin
