#include "ui_window.h"

#include <SDL.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include "core/filled.h"
#include "core/tr.h"
#include "core/types.h"
#include "display/font_files.h"
#include "imgui_sdl_renderer.h"

namespace korvalin {

namespace {

// Latin-1 for the French accents, and the few typographic signs the texts use.
const ImWchar kGlyphs[] = {0x0020, 0x00FF, 0x0152, 0x0153, 0x2013, 0x2014,
                           0x2019, 0x2019, 0x2026, 0x2026, 0};

void Style() {
  ImGui::StyleColorsDark();
  ImGuiStyle& s = ImGui::GetStyle();
  // Square corners and no smoothed edges: everything is then rectangles and text, which SDL's
  // software renderer copies fast (rounded and smoothed shapes are many small triangles).
  s.WindowRounding = 0;
  s.ChildRounding = 0;
  s.FrameRounding = 0;
  s.GrabRounding = 0;
  s.ScrollbarRounding = 0;
  s.PopupRounding = 0;
  s.TabRounding = 0;
  s.AntiAliasedLines = false;
  s.AntiAliasedFill = false;
  s.WindowBorderSize = 0;
  s.WindowPadding = ImVec2(8, 6);
  s.FramePadding = ImVec2(6, 3);
  s.ItemSpacing = ImVec2(6, 4);
  ImVec4* c = s.Colors;
  c[ImGuiCol_WindowBg] = ImVec4(0.13f, 0.14f, 0.17f, 1);
  c[ImGuiCol_ChildBg] = ImVec4(0.10f, 0.11f, 0.13f, 1);
  c[ImGuiCol_MenuBarBg] = ImVec4(0.09f, 0.10f, 0.12f, 1);
  c[ImGuiCol_Header] = ImVec4(0.22f, 0.32f, 0.52f, 1);
  c[ImGuiCol_HeaderHovered] = ImVec4(0.28f, 0.40f, 0.64f, 1);
  c[ImGuiCol_HeaderActive] = ImVec4(0.32f, 0.46f, 0.72f, 1);
  c[ImGuiCol_Button] = ImVec4(0.22f, 0.26f, 0.34f, 1);
  c[ImGuiCol_ButtonHovered] = ImVec4(0.30f, 0.38f, 0.52f, 1);
  c[ImGuiCol_ButtonActive] = ImVec4(0.34f, 0.46f, 0.66f, 1);
  // Menus, lists and dialogs hide what lies under them: the playfield's bricks through a
  // menu read as entries of it.
  c[ImGuiCol_PopupBg] = ImVec4(0.11f, 0.12f, 0.15f, 1);
  c[ImGuiCol_ModalWindowDimBg] = ImVec4(0, 0, 0, 0.55f);
}

}  // namespace

UiWindow::UiWindow(const std::string& title, int width, int height) {
  // The software renderer: no GPU driver to load for a window of panels and one picture.
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    throw GameError(Filled(Tr("aucun écran : {1}"), {SDL_GetError()}));
  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                             height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
  if (window_ == nullptr)
    throw GameError(
        Filled(Tr("impossible d'ouvrir la fenêtre de l'éditeur : {1}"), {SDL_GetError()}));
  SDL_SetWindowMinimumSize(window_, 800, 600);
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (renderer_ == nullptr) {
    SDL_DestroyWindow(window_);
    throw GameError(
        Filled(Tr("impossible de dessiner dans la fenêtre de l'éditeur : {1}"), {SDL_GetError()}));
  }
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // the layout is fixed: nothing to remember
  Style();
  const std::string font = FindFontFile(nullptr, "DejaVu Sans", false);
  if (font.empty() ||
      io.Fonts->AddFontFromFileTTF(font.c_str(), 15.0f, nullptr, kGlyphs) == nullptr)
    io.Fonts->AddFontDefault();  // without accents, but usable
  ImGui_ImplSDL2_InitForSDLRenderer(window_);
  if (!ImGuiRendererInit(renderer_)) {
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    throw GameError(Filled(Tr("impossible de faire la texture des lettres de l'éditeur : {1}"),
                           {SDL_GetError()}));
  }
}

UiWindow::~UiWindow() {
  ImGuiRendererShutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
  SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void UiWindow::SetTitle(const std::string& utf8) {
  SDL_SetWindowTitle(window_, utf8.c_str());
}

void UiWindow::Pump(int timeoutMs, const std::function<void(const SDL_Event&)>& onEvent) {
  if (timeoutMs < 0)
    SDL_WaitEvent(nullptr);
  else if (timeoutMs > 0)
    SDL_WaitEventTimeout(nullptr, timeoutMs);
  SDL_PumpEvents();
  // A press and its release go to different frames: ImGui sees a key or a button only as it
  // is at the start of a frame, and a quick tap would otherwise be lost.
  bool pressed = false;
  SDL_Event e;
  while (SDL_PeepEvents(&e, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
    if (pressed && (e.type == SDL_KEYUP || e.type == SDL_MOUSEBUTTONUP)) break;
    SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
    if (e.type == SDL_KEYDOWN || e.type == SDL_MOUSEBUTTONDOWN) pressed = true;
    if (e.type == SDL_MOUSEMOTION) {
      mouseX_ = e.motion.x;
      mouseY_ = e.motion.y;
    }
    ImGui_ImplSDL2_ProcessEvent(&e);
    onEvent(e);
  }
}

void UiWindow::BeginFrame() {
  ImGui_ImplSDL2_NewFrame();
  // The platform code reads the pointer back from the system only while the window has the
  // keyboard; the motion events say where it is in every case (a drag without a window
  // manager giving the focus, for one).
  if (mouseX_ >= 0 && (SDL_GetMouseFocus() == window_ || ImGui::IsAnyMouseDown()))
    ImGui::GetIO().MousePos = ImVec2(static_cast<float>(mouseX_), static_cast<float>(mouseY_));
  ImGui::NewFrame();
}

void UiWindow::EndFrame() {
  ImGui::Render();
  SDL_SetRenderDrawColor(renderer_, 24, 26, 31, 255);
  SDL_RenderClear(renderer_);
  ImGuiRendererDraw(ImGui::GetDrawData());
  SDL_RenderPresent(renderer_);
}

}  // namespace korvalin
