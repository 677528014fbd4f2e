// The menu window on SDL: a small fixed dialog with the menu picture, the title and credits,
// the player's name box and the "Jouer" and "Quitter" buttons. What the buttons and the box
// do to the game is the menu's logic in shell/menu.cpp, the box's editing is shell/name_box;
// the window opens and turns in sdl_menu.cpp, takes its events in sdl_menu_input.cpp, draws in
// sdl_menu_draw.cpp and offers the level sets in sdl_menu_sets.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "shell/name_box.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
union SDL_Event;
typedef struct _TTF_Font TTF_Font;

namespace korvalin {

class Game;
class ControllerInput;

class SdlMenu {
 public:
  enum class Focus { Box, Jouer, Quitter };

  // Opens the window hidden, centred on the screen; a GameError when it cannot.
  explicit SdlMenu(Game& game);
  ~SdlMenu();
  SdlMenu(const SdlMenu&) = delete;
  SdlMenu& operator=(const SdlMenu&) = delete;

  // Shows the state MenuLoad left: the name in the box, the caret at its end, the focus in
  // the box.
  void Show();
  // One turn of the window: waits up to `waitMs` for an event, handles every queued event
  // and redraws when something changed. "Quitter" and closing the window end the program
  // (ProgramEnd); "Jouer" hides the window and switches the start step's timer on.
  void Turn(std::uint32_t waitMs);
  void Handle(const SDL_Event& e);
  // Draws the whole window and sends it to the screen.
  void Draw();
  // Draws the name box again and sends only its rectangle: all a blink of the caret changes.
  void DrawCaret();
  // The game's controllers, started before the menu: their A button presses "Jouer".
  void UseControllers(ControllerInput* pads) { pads_ = pads; }

  bool Visible() const { return visible_; }
  Focus focus() const { return focus_; }
  const NameBox& box() const { return box_; }
  SDL_Window* window() const { return window_; }
  SDL_Renderer* renderer() const { return renderer_; }

  // The window's faces, and how wide a text is drawn in one: what its box must hold.
  enum Face { kTitleFont, kCreditFont, kPromptFont, kBoxFont, kButtonFont, kFontCount };
  int TextWidth(Face face, const std::string& utf8) const;

 private:
  struct Text {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
  };

  bool OpenRenderer();
  void CloseRenderer();
  bool SameSurface();
  void LoadPictures();
  void OpenFonts();
  const Text& Rendered(Face face, std::uint32_t rgb, const std::string& utf8);
  void DrawText(Face face, std::uint32_t rgb, const std::string& utf8, int x, int y);
  void DrawCentred(Face face, std::uint32_t rgb, const std::string& utf8, int x, int y, int w);
  void DrawPicture(SDL_Texture* t, int x, int y, int w, int h);
  void DrawBox();
  void DrawButton(Focus which, const char* label, int x, int y, int w, int h, bool enabled);
  void Fill(std::uint32_t rgb, int x, int y, int w, int h);
  std::size_t CaretPosAt(int x) const;
  void ScrollToCaret();

  void OnKey(const SDL_Event& e);
  void OnBoxKey(int key, std::uint16_t mod);
  void EditedBox(bool changed);
  void MoveFocus(bool forward);
  void Press(Focus which);
  void Hide();
  void Touch();
  // The choice of level set, shown only when the player has sets of their own.
  void DrawSetChoice();
  bool ClickSetChoice(int x, int y);
  void CycleSet(int step);

  Game& game_;
  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;  // the window's own pixels, which the renderer draws in
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* picture_ = nullptr;
  SDL_Texture* icon_ = nullptr;
  TTF_Font* fonts_[kFontCount] = {};
  std::map<std::string, Text> texts_;
  NameBox box_;
  Focus focus_ = Focus::Box;
  bool visible_ = false;
  bool dirty_ = true;
  bool dragging_ = false;
  bool pressing_ = false;  // a button is held down with the mouse
  Focus pressed_ = Focus::Box;
  bool pressedInside_ = false;
  bool caretDirty_ = false;  // only the caret changed since the last drawing
  bool caretOn_ = true;
  std::uint32_t caretFlipMs_ = 0;
  int scroll_ = 0;  // pixels of the name scrolled off the box's left edge
  ControllerInput* pads_ = nullptr;
};

}  // namespace korvalin
