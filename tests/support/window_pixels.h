// The window shows the back buffer scaled with its aspect kept, each window pixel the frame's
// nearest pixel: a check shared by the window's tests.
#pragma once

#include <SDL.h>

#include <cstring>
#include <string>

namespace korvalin::testing {

// The first window pixel that is not the frame's nearest pixel, or an empty string.
inline std::string WindowDiffers(const SDL_Surface* window, const SDL_Surface* frame) {
  const int w = window->w, h = window->h;
  const int dw = w * 600 >= h * 800 ? h * 800 / 600 : w;
  const int dh = w * 600 >= h * 800 ? h : w * 600 / 800;
  const int ox = (w - dw) / 2, oy = (h - dh) / 2;
  for (int wy = oy; wy < oy + dh; ++wy) {
    int y = 0;
    while ((y + 1) * dh / 600 <= wy - oy) ++y;
    for (int wx = ox; wx < ox + dw; ++wx) {
      int x = (wx - ox) * 800 / dw;
      while (x > 0 && x * dw / 800 > wx - ox) --x;
      while ((x + 1) * dw / 800 <= wx - ox) ++x;
      const Uint16 v = static_cast<const Uint16*>(frame->pixels)[y * frame->pitch / 2 + x];
      const Uint32 want = SDL_MapRGB(
          window->format, static_cast<Uint8>(((v >> 11) & 31) * 255 / 31),
          static_cast<Uint8>(((v >> 5) & 63) * 255 / 63), static_cast<Uint8>((v & 31) * 255 / 31));
      Uint32 got = 0;
      std::memcpy(&got,
                  static_cast<const Uint8*>(window->pixels) + wy * window->pitch +
                      wx * window->format->BytesPerPixel,
                  window->format->BytesPerPixel);
      if (got != want)
        return "window pixel (" + std::to_string(wx) + ", " + std::to_string(wy) + ")";
    }
  }
  return {};
}

}  // namespace korvalin::testing
