// The real window: full screen, the back buffer scaled with its aspect kept, mouse and keys,
// and a clock that holds the loop to 60 passes per second.
#pragma once

#include <chrono>
#include <deque>

#include "shell/clock.h"
#include "shell/input.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
union SDL_Event;

namespace korvalin {

class RealClock final : public Clock {
 public:
  RealClock();
  std::uint32_t NowMs() override;
  void Sleep(std::uint32_t ms) override;
  void FramePresented() override;

 private:
  using Steady = std::chrono::steady_clock;
  Steady::time_point start_;
  Steady::time_point nextFrame_;
};

class SdlWindow final : public InputSource {
 public:
  explicit SdlWindow(bool windowed);
  ~SdlWindow() override;
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // Opens the full-screen window the first time; the pointer is hidden over it.
  void Open();
  void Show(SDL_Surface* frame);
  void Release();

  void Poll(std::deque<InputEvent>& queue) override;
  std::int32_t CursorX() override { return cursorX_; }

 private:
  void Translate(const SDL_Event& e, std::deque<InputEvent>& queue);
  bool windowed_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  std::int32_t cursorX_ = 0;
};

}  // namespace korvalin
