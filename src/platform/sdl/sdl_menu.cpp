#include "platform/sdl/sdl_menu.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

#include "core/filled.h"
#include "core/tr.h"
#include "data/paths.h"
#include "display/font_files.h"
#include "platform/sdl/sdl_menu_layout.h"
#include "shell/game.h"

namespace korvalin {

using namespace menu_layout;

SdlMenu::SdlMenu(Game& game) : game_(game), box_(Game::kNameMaxChars) {
  if (TTF_WasInit() == 0 && TTF_Init() != 0)
    throw GameError(std::string("SDL_ttf: ") + TTF_GetError());
  // The window's pixels stay ours, sent as they are: no GPU texture in between, which would
  // send the whole window whatever changed.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    throw GameError(Filled(Tr("aucun écran pour la fenêtre du menu : {1}"), {SDL_GetError()}));
  // A fixed dialog: not resizable, kept out of the task bar.
  window_ = SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth,
                             kHeight, SDL_WINDOW_HIDDEN | SDL_WINDOW_SKIP_TASKBAR);
  if (window_ == nullptr) {
    const std::string why = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw GameError(Filled(Tr("impossible d'ouvrir la fenêtre du menu : {1}"), {why}));
  }
  // Drawn in the window's own pixels, so that a blink of the caret sends only the name box.
  if (!OpenRenderer()) {
    const std::string why = SDL_GetError();
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw GameError(Filled(Tr("impossible de dessiner dans la fenêtre du menu : {1}"), {why}));
  }
  try {
    OpenFonts();
  } catch (...) {
    CloseRenderer();
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw;
  }
}

SdlMenu::~SdlMenu() {
  if (visible_) SDL_StopTextInput();
  for (TTF_Font*& f : fonts_)
    if (f != nullptr) TTF_CloseFont(f);
  CloseRenderer();
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlMenu::OpenRenderer() {
  surface_ = SDL_GetWindowSurface(window_);
  renderer_ = surface_ != nullptr ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
  if (renderer_ == nullptr) return false;
  LoadPictures();
  return true;
}

void SdlMenu::CloseRenderer() {
  for (auto& [key, t] : texts_) SDL_DestroyTexture(t.texture);
  texts_.clear();
  if (picture_ != nullptr) SDL_DestroyTexture(picture_);
  if (icon_ != nullptr) SDL_DestroyTexture(icon_);
  picture_ = icon_ = nullptr;
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  renderer_ = nullptr;
}

bool SdlMenu::SameSurface() {
  // The window system may give the window new pixels (a change of size): draw in those.
  if (SDL_GetWindowSurface(window_) == surface_ && surface_ != nullptr) return true;
  CloseRenderer();
  return OpenRenderer();
}

void SdlMenu::OpenFonts() {
  struct FontChoice {
    const char* face;
    bool bold;
    int pixels;  // points at 96 dots per inch
  };
  constexpr FontChoice kFontChoices[kFontCount] = {
      {"Verdana", false, 19},  // 14.25 points
      {"Arial", true, 16},     // 12 points
      {"Verdana", true, 16},   // 12 points
      {"Verdana", true, 13},   // 9.75 points
      {"Arial", false, 12},    // the buttons' small system face
  };
  std::vector<FontQuery> queries;
  for (const FontChoice& c : kFontChoices) queries.push_back({c.face, c.bold});
  const std::vector<std::string> files = FontFiles(queries);
  for (int i = 0; i < kFontCount; ++i) {
    const std::string& file = files[static_cast<size_t>(i)];
    fonts_[i] = file.empty() ? nullptr : TTF_OpenFont(file.c_str(), kFontChoices[i].pixels);
    if (fonts_[i] == nullptr) {
      for (TTF_Font*& f : fonts_)
        if (f != nullptr) TTF_CloseFont(f), f = nullptr;
      throw GameError(
          Filled(Tr("aucune police pour la fenêtre du menu ({1})"), {kFontChoices[i].face}));
    }
    // A face without a bold cut is emboldened, as the window system would.
    if (kFontChoices[i].bold && file.find("Bold") == std::string::npos &&
        file.find("bold") == std::string::npos)
      TTF_SetFontStyle(fonts_[i], TTF_STYLE_BOLD);
  }
}

void SdlMenu::LoadPictures() {
  // Missing or broken pictures leave their place blank; the menu works the same.
  auto load = [&](const char* name) -> SDL_Surface* {
    auto path = ResolveGamePath(game_.AppPath, name);
    return path ? SDL_LoadBMP(path->c_str()) : nullptr;
  };
  if (SDL_Surface* s = load("\\menu\\image.bmp")) {
    picture_ = SDL_CreateTextureFromSurface(renderer_, s);
    SDL_FreeSurface(s);
  }
  if (SDL_Surface* s = load("\\menu\\icone.bmp")) {
    icon_ = SDL_CreateTextureFromSurface(renderer_, s);
    SDL_FreeSurface(s);
  }
  if (SDL_Surface* s = load("\\menu\\fenetre.bmp")) {
    SDL_SetWindowIcon(window_, s);
    SDL_FreeSurface(s);
  }
}

void SdlMenu::Show() {
  box_.SetText(game_.menuName);  // the caret at the end of the name
  focus_ = Focus::Box;
  scroll_ = 0;
  ScrollToCaret();
  SDL_ShowWindow(window_);
  SDL_RaiseWindow(window_);
  // The name box takes the keyboard at once, even where no window manager hands it over.
  SDL_SetWindowInputFocus(window_);
  SDL_StartTextInput();
  visible_ = true;
  Touch();
  Draw();
}

void SdlMenu::Hide() {
  SDL_StopTextInput();
  SDL_HideWindow(window_);
  visible_ = false;
  dragging_ = pressing_ = false;
}

void SdlMenu::Touch() {
  dirty_ = true;
  caretOn_ = true;
  caretFlipMs_ = SDL_GetTicks() + kCaretBlinkMs;
}

void SdlMenu::Turn(std::uint32_t waitMs) {
  const std::uint32_t now = SDL_GetTicks();
  std::uint32_t wait = waitMs;
  if (visible_ && focus_ == Focus::Box) {
    const auto untilBlink = static_cast<std::int32_t>(caretFlipMs_ - now);
    wait = std::min<std::uint32_t>(wait, static_cast<std::uint32_t>(std::max(0, untilBlink)));
  }
  SDL_Event e;
  if (SDL_WaitEventTimeout(&e, static_cast<int>(wait)) != 0) {
    Handle(e);
    while (SDL_PollEvent(&e) != 0) Handle(e);
  }
  if (visible_ && focus_ == Focus::Box &&
      static_cast<std::int32_t>(SDL_GetTicks() - caretFlipMs_) >= 0) {
    caretOn_ = !caretOn_;
    caretFlipMs_ = SDL_GetTicks() + kCaretBlinkMs;
    caretDirty_ = true;
  }
  if (visible_ && dirty_) {
    Draw();
  } else if (visible_ && caretDirty_) {
    DrawCaret();
  }
}

}  // namespace korvalin
