// The editor's window: SDL window and renderer, the Dear ImGui context with a font that has
// the French accents, and an event pump that sleeps while nothing happens.
#pragma once

#include <functional>
#include <string>

union SDL_Event;
struct SDL_Window;
struct SDL_Renderer;

namespace korvalin {

class UiWindow {
 public:
  // Opens the window; throws GameError when there is no display or no renderer.
  UiWindow(const std::string& title, int width, int height);
  ~UiWindow();
  UiWindow(const UiWindow&) = delete;
  UiWindow& operator=(const UiWindow&) = delete;

  SDL_Window* Window() const { return window_; }
  SDL_Renderer* Renderer() const { return renderer_; }
  void SetTitle(const std::string& utf8);

  // Waits up to `timeoutMs` (negative: until something happens) for the first event, then
  // takes the queued ones up to the release of a key or button pressed among them (that
  // release waits for the next frame); each goes to ImGui, then to `onEvent`.
  void Pump(int timeoutMs, const std::function<void(const SDL_Event&)>& onEvent);
  void BeginFrame();
  void EndFrame();

 private:
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  int mouseX_ = -1, mouseY_ = -1;  // the pointer at the last motion event
};

}  // namespace korvalin
