// Sends the game window's pixels straight to an X server, a box at a time, flushed but not
// waited for. SDL's own window surface would keep a copy of the whole window in shared memory
// (3 MB at 1024 × 768) and wait for the server to answer at every frame; with this, the window
// needs only a strip of rows to convert into, or a small ring of shared memory that a server on
// this machine reads the boxes from: then a box costs a request of a few bytes, not its pixels
// copied through the socket twice.
#pragma once

#include <cstdint>
#include <memory>

struct SDL_Window;
struct SDL_PixelFormat;

namespace korvalin {

class X11Present {
 public:
  // Null when the window is not on an X server, when the game was built without Xlib, or when
  // the window's pixels are not of 32 bits in three channels.
  static std::unique_ptr<X11Present> For(SDL_Window* window);
  virtual ~X11Present() = default;
  // The window's pixel format.
  virtual const SDL_PixelFormat* Format() const = 0;
  // Sends the box of w × h window pixels at (x, y), read from `pixels`, rows `pitch` bytes
  // apart. Xlib copies them: they may change as soon as it returns.
  virtual void Put(const std::uint32_t* pixels, int pitch, int x, int y, int w, int h) = 0;
  // Room for a box of w × h pixels, rows packed, in memory the server reads itself; null when
  // there is none (a server on another machine, or a box larger than the ring). Fill it, then
  // send it with PutRoom before asking for more room. Room taken again from the ring's start
  // waits until the server has read all it was given before.
  virtual std::uint32_t* Room(int w, int h) = 0;
  // True when there is a ring of shared memory to take room from.
  virtual bool Shared() const = 0;
  // Sends the box of w × h pixels at (x, y) held in `room`, as given by Room(w, h).
  virtual void PutRoom(const std::uint32_t* room, int x, int y, int w, int h) = 0;
  // Paints the box black.
  virtual void Black(int x, int y, int w, int h) = 0;
  // Sends what the boxes left waiting, without waiting for the server.
  virtual void Flush() = 0;
  // True when the server has sent nothing that waits to be read: no event for SDL to fetch.
  virtual bool Quiet() = 0;
};

}  // namespace korvalin
