// The real window: full screen, the back buffer scaled with its aspect kept, mouse and keys,
// and a clock that holds the loop to 60 passes per second.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "platform/sdl/sdl_controller.h"
#include "platform/sdl/x11_present.h"
#include "core/clock.h"
#include "core/input.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
struct SDL_Rect;
union SDL_Event;

namespace korvalin {

// Holds the window's loop to real time: 60 passes per second and the game's fixed waits. The
// game's time is its own clock's; after a stall the pacer starts afresh, so the game pauses
// rather than catching up.
class RealPacer final : public Pacer {
 public:
  RealPacer();
  void Frame() override;
  void Wait(std::uint32_t ms) override;
  // Milliseconds of real time since the pacer was made (the menu window counts by it).
  std::uint32_t RealMs() const;
  // Passes per real second: 60 at speed 1; a replay runs faster or slower.
  void SetSpeed(double speed) { speed_ = speed; }

 private:
  using Steady = std::chrono::steady_clock;
  Steady::time_point start_;
  Steady::time_point nextFrame_;
  double speed_ = 1;
};

class SdlWindow final : public InputSource {
 public:
  explicit SdlWindow(bool windowed);
  ~SdlWindow() override;
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // Opens the full-screen window the first time; the pointer is hidden over it.
  void Open();
  // Shows a frame of the back buffer. When its `userdata` is a FrameDamage, only the parts it
  // marks are sent, the rest taken to be as in the frame shown before; without one, the whole
  // frame is.
  void Show(SDL_Surface* frame);
  void Release();

  // The window's own pixels, as last sent, where SDL keeps them (for tests); null when the
  // window sends to an X server itself.
  const SDL_Surface* WindowSurface() const { return screen_; }
  // True when the window sends to an X server by Xlib, without SDL (for tests).
  bool SendsToX11() const { return x11_ != nullptr; }
  // True when the X server reads what the window sends from shared memory (for tests).
  bool SendsFromSharedMemory() const { return x11_ != nullptr && x11_->Shared(); }

  void Poll(std::deque<InputEvent>& queue) override;
  std::int32_t CursorX() override { return cursorX_; }

  // Alt+Enter: full screen ↔ a window of 800 × 600, or 1600 × 1200 where the screen has room.
  void ToggleFullscreen();
  bool Fullscreen() const;
  SDL_Window* window() const { return window_; }
  ControllerInput& controllers() { return controllers_; }
  // True when window events wait for the next Poll.
  bool HasPendingEvents();

 private:
  void Translate(const SDL_Event& e, std::deque<InputEvent>& queue);
  // Where the 800 × 600 picture lies in the window: scaled, its aspect kept, centred.
  void Layout();
  // Window pixels to scale into: rows `pitch` bytes apart, the first of them the window's row
  // `firstRow`, each starting at the window's column `firstCol`.
  struct Target {
    std::uint8_t* pixels;
    int pitch;
    int firstRow;
    int firstCol = 0;
  };
  // Scales the source rows [y0, y1) and columns [x0, x1) into the target.
  void Blit(const SDL_Surface* frame, int x0, int y0, int x1, int y1, const Target& to);
  std::int32_t ToBufferX(int windowX) const;

  bool windowed_;
  SDL_Window* window_ = nullptr;
  SDL_Surface* screen_ = nullptr;  // the window's own surface, owned by SDL, where SDL sends
  const SDL_PixelFormat* format_ = nullptr;  // the window's pixel format
  int windowW_ = 0, windowH_ = 0;
  std::vector<std::uint32_t> strip_;  // rows of the window, converted before Xlib sends them
  bool fullRedraw_ = true;
  int ox_ = 0, oy_ = 0, dw_ = 800, dh_ = 600;
  std::vector<int> colStart_, colEnd_, rowStart_, rowEnd_;
  std::vector<int> sourceCol_;       // the back-buffer column of each window column
  std::vector<SDL_Rect> rects_;      // the parts of the window sent this frame
  std::unique_ptr<X11Present> x11_;  // sends to an X server itself
  std::uint32_t red_[32] = {}, green_[64] = {}, blue_[32] = {};
  bool splitChannels_ = false;
  std::vector<std::uint32_t> lut_;  // RGB565 → the window's pixel format
  std::int32_t cursorX_ = 0;
  ControllerInput controllers_;
  std::uint32_t lastControllerLook_ = 0;  // SDL_GetTicks of the last look at the controllers
  std::chrono::steady_clock::time_point lastPump_;     // when the window system was last asked
  std::chrono::steady_clock::time_point lastSdlPump_;  // when SDL last pumped its events
  bool swallowEnterUp_ = false;  // the Enter of an Alt+Enter is the window's, up and down
  bool altHeldBack_ = false;     // an Alt is down and has not reached the game yet
  bool swallowAltUp_ = false;    // the Alt of an Alt+Enter is the window's too
};

}  // namespace korvalin
