#include "platform/sdl/sdl_platform.h"

#include <SDL.h>

#include <string>
#include <thread>

#include "shell/types.h"

namespace korvalin {

namespace {
constexpr auto kFrame = std::chrono::nanoseconds(1'000'000'000 / 60);
}

RealClock::RealClock() : start_(Steady::now()), nextFrame_(start_ + kFrame) {}

std::uint32_t RealClock::NowMs() {
  return static_cast<std::uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Steady::now() - start_).count());
}

void RealClock::Sleep(std::uint32_t ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void RealClock::FramePresented() {
  // A fixed 60 passes per second whatever the monitor; after a long wait, start afresh.
  const auto now = Steady::now();
  if (now > nextFrame_ + 3 * kFrame) nextFrame_ = now;
  std::this_thread::sleep_until(nextFrame_);
  nextFrame_ += kFrame;
}

SdlWindow::SdlWindow(bool windowed) : windowed_(windowed) {}

SdlWindow::~SdlWindow() {
  Release();
}

void SdlWindow::Open() {
  if (window_ != nullptr) return;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    throw GameError(std::string("no display: ") + SDL_GetError());
  const Uint32 flags = windowed_ ? 0u : static_cast<Uint32>(SDL_WINDOW_FULLSCREEN_DESKTOP);
  window_ = SDL_CreateWindow("Korvalin", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 800, 600,
                             flags | SDL_WINDOW_SHOWN);
  if (window_ == nullptr)
    throw GameError(std::string("cannot open the game window: ") + SDL_GetError());
  renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (renderer_ == nullptr)
    throw GameError(std::string("cannot draw in the game window: ") + SDL_GetError());
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_RenderSetLogicalSize(renderer_, 800, 600);
  texture_ =
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, 800, 600);
  if (texture_ == nullptr)
    throw GameError(std::string("cannot make the screen texture: ") + SDL_GetError());
  SDL_ShowCursor(SDL_DISABLE);
  SDL_RaiseWindow(window_);
  int mx = 0, my = 0;
  SDL_GetMouseState(&mx, &my);
  cursorX_ = mx;
}

void SdlWindow::Show(SDL_Surface* frame) {
  if (texture_ == nullptr) return;
  SDL_UpdateTexture(texture_, nullptr, frame->pixels, frame->pitch);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
}

void SdlWindow::Release() {
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  SDL_ShowCursor(SDL_ENABLE);
}

void SdlWindow::Poll(std::deque<InputEvent>& queue) {
  SDL_Event e;
  while (SDL_PollEvent(&e) != 0) Translate(e, queue);
}

namespace {

// The classic virtual-key number of an SDL key, 0 for keys the game never sees.
int VirtualKey(SDL_Keycode k) {
  if (k >= SDLK_F1 && k <= SDLK_F12) return vk::F1 + (k - SDLK_F1);
  if (k >= SDLK_a && k <= SDLK_z) return 'A' + (k - SDLK_a);
  if (k >= SDLK_0 && k <= SDLK_9) return '0' + (k - SDLK_0);
  switch (k) {
    case SDLK_ESCAPE:
      return vk::Escape;
    case SDLK_SPACE:
      return vk::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return vk::Enter;
    case SDLK_LEFT:
      return vk::Left;
    case SDLK_RIGHT:
      return vk::Right;
    case SDLK_UP:
      return vk::Up;
    case SDLK_DOWN:
      return vk::Down;
    case SDLK_BACKSPACE:
      return 8;
    case SDLK_TAB:
      return 9;
    default:
      return 0;
  }
}

// The character a key press carries, 0 when it has none.
int KeyChar(SDL_Keycode k) {
  if (k == SDLK_ESCAPE) return 27;
  if (k == SDLK_SPACE) return 32;
  if (k == SDLK_RETURN || k == SDLK_KP_ENTER) return 13;
  if (k == SDLK_BACKSPACE) return 8;
  if ((k >= SDLK_a && k <= SDLK_z) || (k >= SDLK_0 && k <= SDLK_9)) return static_cast<int>(k);
  return 0;
}

}  // namespace

void SdlWindow::Translate(const SDL_Event& e, std::deque<InputEvent>& queue) {
  switch (e.type) {
    case SDL_KEYDOWN: {
      const int key = VirtualKey(e.key.keysym.sym);
      if (key != 0) queue.push_back({InputKind::KeyDown, key});
      if (const int ch = KeyChar(e.key.keysym.sym); ch != 0)
        queue.push_back({InputKind::KeyPress, ch});
      break;
    }
    case SDL_KEYUP:
      if (const int key = VirtualKey(e.key.keysym.sym); key != 0)
        queue.push_back({InputKind::KeyUp, key});
      break;
    case SDL_MOUSEMOTION:
      cursorX_ = e.motion.x;
      break;
    case SDL_MOUSEBUTTONUP:
      cursorX_ = e.button.x;
      if (e.button.button == SDL_BUTTON_LEFT) queue.push_back({InputKind::Click, 0});
      break;
    case SDL_QUIT:
      queue.push_back({InputKind::CloseRequested, 0});
      break;
    default:
      break;
  }
}

}  // namespace korvalin
