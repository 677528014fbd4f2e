// Sends parts of the window surface straight to an X server: one request for the changed
// boxes, flushed but not waited for. SDL's own update of an X11 window surface waits for the
// server to answer at every frame.
#pragma once

#include <memory>

struct SDL_Window;
struct SDL_Surface;
struct SDL_Rect;

namespace korvalin {

class X11Present {
 public:
  // Null when the window is not on an X server, when the game was built without Xlib, or when
  // the surface's pixels are not laid out as the window's own.
  static std::unique_ptr<X11Present> For(SDL_Window* window, SDL_Surface* surface);
  virtual ~X11Present() = default;
  // Sends these boxes of the surface's pixels to the window; the pixels may change as soon as
  // it returns. False when the server cannot be told: the caller sends them another way.
  virtual bool Send(const SDL_Rect* rects, int count) = 0;
  // True when the server has sent nothing that waits to be read: no event for SDL to fetch.
  virtual bool Quiet() = 0;
};

}  // namespace korvalin
