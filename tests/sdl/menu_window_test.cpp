/*
 * Drives the SDL menu window with handmade events and checks what they do to a headless game, to
 * config.txt and to the drawn pixels. Each test prepares a folder first, then builds a window on
 * it, since the saved name and the picture must be there when the menu loads. Events go straight
 * to the menu's handler rather than through SDL's queue, so their effects can be checked as soon
 * as the call returns. Leaving the program shows up as a ProgramEnd exception.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include <unistd.h>

#include "display/display.h"
#include "platform/headless/headless_game.h"
#include "platform/sdl/sdl_controller.h"
#include "platform/sdl/sdl_menu.h"
#include "shell/game.h"
#include "support/temp_dir.h"

namespace korvalin {
namespace {

namespace fs = std::filesystem;

// ---- The window

struct Folder : testing::TempDir {
  const fs::path& dir() const { return path(); }
};

struct Window : HeadlessGame {
  std::unique_ptr<SdlMenu> menu;

  explicit Window(const fs::path& dir) : HeadlessGame(3) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);  // no real display, whatever the environment
    // The folder is set before MenuLoad, so that the menu starts from the files the test has put
    // there.
    game.AppPath = dir;
    menu = std::make_unique<SdlMenu>(game);
    game.MenuLoad();
    menu->Show();
  }
  Uint32 Id() const { return SDL_GetWindowID(menu->window()); }
  void Key(SDL_Keycode k, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    // The events carry this window's ID, as real ones would, so the menu can tell that they are
    // meant for it.
    e.key.windowID = Id();
    e.key.keysym.sym = k;
    e.key.keysym.mod = mod;
    menu->Handle(e);
  }
  void Type(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = Id();
    // The event starts zeroed and the last byte is never written, so the text stays terminated
    // even when it is cut to fit.
    std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
    menu->Handle(e);
  }
  void Mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    // Motion and button events lie in different members of the SDL_Event union, so the position
    // must be written to the one that matches the type.
    if (type == SDL_MOUSEMOTION) {
      e.motion.windowID = Id();
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.windowID = Id();
      e.button.button = SDL_BUTTON_LEFT;
      e.button.clicks = 1;
      e.button.x = x;
      e.button.y = y;
    }
    menu->Handle(e);
  }
  void Click(int x, int y) {
    Mouse(SDL_MOUSEBUTTONDOWN, x, y);
    Mouse(SDL_MOUSEBUTTONUP, x, y);
  }
  // The colour of one pixel of the drawn window, as 0xRRGGBB.
  Uint32 Pixel(int x, int y) {
    // Drawing first makes the pixel reflect the current state, not that of an earlier frame.
    menu->Draw();
    Uint32 p = 0;
    const SDL_Rect r{x, y, 1, 1};
    // This format takes four bytes for a pixel, one of them unused, hence the pitch of 4 for a
    // single pixel and the mask on the result.
    SDL_RenderReadPixels(menu->renderer(), &r, SDL_PIXELFORMAT_RGB888, &p, 4);
    return p & 0xFFFFFF;
  }
};

// Where the controls are.
constexpr int kJouerX = 608, kJouerY = 220, kQuitterX = 372, kQuitterY = 220;
constexpr int kBoxX = 560, kBoxY = 164;

TEST(MenuWindow, FirstRunTypingEnablesJouerWhichSavesAndStepsAside) {
  Folder f;
  Window w(f.dir());
  int width = 0, height = 0;
  SDL_GetWindowSize(w.menu->window(), &width, &height);
  EXPECT_EQ(width, 650);
  EXPECT_EQ(height, 240);
  EXPECT_EQ(SDL_GetWindowFlags(w.menu->window()) & SDL_WINDOW_RESIZABLE, 0u);
  EXPECT_EQ(w.menu->box().Text(), "Joueur 1");
  EXPECT_EQ(w.menu->box().Caret(), 8u);
  EXPECT_EQ(w.menu->focus(), SdlMenu::Focus::Box);

  // "Jouer" is greyed: neither Enter nor a click nor Tab reaches it.
  w.Key(SDLK_RETURN);
  w.Click(kJouerX, kJouerY);
  EXPECT_TRUE(w.menu->Visible());
  EXPECT_FALSE(w.game.TimerOn(TimerId::MenuTimer1));
  EXPECT_EQ(w.menu->focus(), SdlMenu::Focus::Box);
  // While "Jouer" is greyed, Tab goes from the box to "Quitter" and then back to the box.
  w.Key(SDLK_TAB);
  EXPECT_EQ(w.menu->focus(), SdlMenu::Focus::Quitter);
  w.Key(SDLK_TAB);
  EXPECT_EQ(w.menu->focus(), SdlMenu::Focus::Box);
  EXPECT_EQ(w.menu->box().Selected(), "Joueur 1");  // tabbing into the box selects it

  // End drops the selection left by Tab, so Backspace removes only the "1"; otherwise it would act
  // on the whole selected name.
  w.Key(SDLK_END);
  w.Key(SDLK_BACKSPACE);
  EXPECT_EQ(w.game.menuName, "Joueur ");
  EXPECT_TRUE(w.game.menuPlayEnabled);
  w.Type("1");
  EXPECT_EQ(w.game.menuName, "Joueur 1");
  EXPECT_TRUE(w.game.menuPlayEnabled);  // typed back: stays enabled
  // Delete at the start turns "Joueur 1" into "oueur 1" and typing V gives "Voueur 1". Right then
  // Left bring the caret back to just after the V, so é goes in there and makes "Véoueur 1".
  w.Key(SDLK_HOME);
  w.Key(SDLK_DELETE);
  w.Type("V");
  w.Key(SDLK_RIGHT);
  w.Key(SDLK_LEFT);
  w.Type("é");
  EXPECT_EQ(w.game.menuName, "Véoueur 1");

  // Pressed, dragged off and released elsewhere: no click.
  w.Mouse(SDL_MOUSEBUTTONDOWN, kJouerX, kJouerY);
  w.Mouse(SDL_MOUSEMOTION, kJouerX, kJouerY - 40);
  w.Mouse(SDL_MOUSEBUTTONUP, kJouerX, kJouerY - 40);
  EXPECT_TRUE(w.menu->Visible());
  EXPECT_FALSE(w.game.TimerOn(TimerId::MenuTimer1));

  w.Click(kJouerX, kJouerY);
  EXPECT_FALSE(w.menu->Visible());
  EXPECT_TRUE(w.game.TimerOn(TimerId::MenuTimer1));
  EXPECT_EQ(w.game.PlayerName, "Véoueur 1");
  // The file holds é as the single byte E9, not as the two bytes of UTF-8, and the line ends with
  // CR LF.
  EXPECT_EQ(f.Read("config.txt"), "V\xe9oueur 1\r\n");
  w.Type("x");  // hidden: nothing reaches the box any more
  EXPECT_EQ(w.game.menuName, "Véoueur 1");
}

TEST(MenuWindow, ASavedNameIsReadyAndEnterPlays) {
  Folder f;
  f.Write("config.txt", "Zo\xe9\r\n");
  Window w(f.dir());
  EXPECT_EQ(w.menu->box().Text(), "Zoé");
  // The caret counts characters, not bytes: "Zoé" is 3 characters but 4 bytes in UTF-8.
  EXPECT_EQ(w.menu->box().Caret(), 3u);  // at the end of the name
  EXPECT_FALSE(w.menu->box().HasSelection());
  // Enter plays at once, without moving the focus to "Jouer" first.
  w.Key(SDLK_RETURN);
  EXPECT_FALSE(w.menu->Visible());
  EXPECT_TRUE(w.game.TimerOn(TimerId::MenuTimer1));
  EXPECT_EQ(f.Read("config.txt"), "Zo\xe9\r\n");
}

TEST(MenuWindow, TheControllersAButtonPressesJouerOnceItIsEnabled) {
  SDL_Event a{};
  a.type = SDL_CONTROLLERBUTTONDOWN;
  a.cbutton.button = SDL_CONTROLLER_BUTTON_A;
  // Declared before the windows, so that it outlives both menus that are given its address.
  ControllerInput pads;
  {
    Folder f;  // first run: "Jouer" is greyed, A does nothing
    Window w(f.dir());
    w.menu->UseControllers(&pads);
    w.menu->Handle(a);
    EXPECT_TRUE(w.menu->Visible());
    EXPECT_FALSE(w.game.TimerOn(TimerId::MenuTimer1));
  }
  Folder f;
  f.Write("config.txt", "Zo\xe9\r\n");
  Window w(f.dir());
  w.menu->UseControllers(&pads);
  SDL_Event b = a;
  b.cbutton.button = SDL_CONTROLLER_BUTTON_B;  // not a button of the menu
  w.menu->Handle(b);
  EXPECT_TRUE(w.menu->Visible());
  w.menu->Handle(a);
  EXPECT_FALSE(w.menu->Visible());
  EXPECT_TRUE(w.game.TimerOn(TimerId::MenuTimer1));
}

TEST(MenuWindow, ClickingInTheBoxPlacesTheCaret) {
  Folder f;
  f.Write("config.txt", "Zo\xe9\r\n");
  Window w(f.dir());
  // A click beyond the text puts the caret after the last character, and one at the left edge puts
  // it before the first.
  w.Click(kBoxX + 60, kBoxY);  // well past the end of the name
  EXPECT_EQ(w.menu->box().Caret(), w.menu->box().Length());
  w.Click(496, kBoxY);  // the box's left edge
  EXPECT_EQ(w.menu->box().Caret(), 0u);
  w.Type("A");
  EXPECT_EQ(w.game.menuName, "AZoé");
}

TEST(MenuWindow, QuitterAndClosingTheWindowStopTheMusicAndEndTheProgram) {
  // Every way out must throw ProgramEnd from within the menu's handler, with status 0, after a
  // single entry in the music log. None of them writes config.txt, so the name in the box is not
  // saved by leaving. Each way gets its own folder and window, because the game cannot go on after
  // the exception.
  const std::pair<const char*, std::function<void(Window&)>> ways[] = {
      {"click", [](Window& w) { w.Click(kQuitterX, kQuitterY); }},
      {"tab and enter",
       [](Window& w) {
         // One Tab is enough: on a first run "Jouer" is greyed and skipped, so the focus lands on
         // "Quitter".
         w.Key(SDLK_TAB);
         w.Key(SDLK_RETURN);
       }},
      {"tab and space",
       [](Window& w) {
         w.Key(SDLK_TAB);
         w.Key(SDLK_SPACE);
       }},
      {"window closed",
       [](Window& w) {
         SDL_Event e{};
         e.type = SDL_WINDOWEVENT;
         e.window.windowID = w.Id();
         e.window.event = SDL_WINDOWEVENT_CLOSE;
         w.menu->Handle(e);
       }},
      {"quit",
       [](Window& w) {
         SDL_Event e{};
         e.type = SDL_QUIT;
         w.menu->Handle(e);
       }},
  };
  for (const auto& [name, act] : ways) {
    SCOPED_TRACE(name);
    Folder f;
    Window w(f.dir());
    try {
      act(w);
      // Reached only when the action returns without throwing.
      ADD_FAILURE() << "the program went on";
    } catch (const ProgramEnd& end) {
      EXPECT_EQ(end.status, 0);
    }
    EXPECT_EQ(w.game.musicLog, std::vector<std::string>{"close sequence"});
    EXPECT_FALSE(fs::exists(f.dir() / "config.txt"));
  }
}

TEST(MenuWindow, ShowsTheMenuPictureOrLeavesItsPlaceBlank) {
  Folder f;
  Uint32 blank = 0;
  {
    // This window is gone before the picture is written; the second one, built afterwards, finds
    // the file.
    Window w(f.dir());
    blank = w.Pixel(5, 5);
    EXPECT_EQ(blank, w.Pixel(646, 237));  // the same face as the rest of the dialog
  }
  fs::create_directories(f.dir() / "Menu");
  // The picture covers columns 0 to 319 over the full height of 240, so (319, 239) is its last
  // pixel and (646, 237) lies outside it and keeps the dialog's colour.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 320, 240, 24, SDL_PIXELFORMAT_RGB24);
  SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0x12, 0x34, 0x56));
  ASSERT_EQ(SDL_SaveBMP(s, (f.dir() / "Menu" / "IMAGE.BMP").c_str()), 0);
  SDL_FreeSurface(s);
  Window w(f.dir());
  EXPECT_EQ(w.Pixel(5, 5), 0x123456u);
  EXPECT_EQ(w.Pixel(319, 239), 0x123456u);
  EXPECT_EQ(w.Pixel(646, 237), blank);
}

TEST(MenuWindow, TheChoiceOfSetAppearsOnlyWithSetsAndTheArrowsAndKeysMoveThroughIt) {
  Folder f;
  f.Write("config.txt", "Zo\xe9\r\n");
  // The set is already on disk when the window opens, yet the menu offers nothing until
  // MenuLoadSets is given the list.
  f.Write("sets/Printemps/niveaux/niv00001.bri", "&H0\r\n\r\n100\r\n40\r\n7\r\n");
  constexpr int kPrevX = 338, kNextX = 630, kArrowY = 134;
  Window w(f.dir());
  const Uint32 face = w.Pixel(646, 237);
  // No set of the player's own: the band stays empty and a click there does nothing.
  for (int x : {328, kPrevX, 480, 620, kNextX}) EXPECT_EQ(w.Pixel(x, 124), face) << x;
  w.Click(kNextX, kArrowY);
  w.Key(SDLK_DOWN);
  EXPECT_EQ(w.game.menuSetChoice, 0u);

  w.game.MenuLoadSets(ListPlayerSets(f.dir() / "sets"));
  EXPECT_EQ(w.Pixel(620, 124), 0xFFFFFFu);  // the lit edge of the right arrow
  w.Click(kNextX, kArrowY);
  EXPECT_EQ(w.game.MenuSetLabel(), "Niveaux : Printemps");
  w.Click(kPrevX, kArrowY);
  EXPECT_EQ(w.game.MenuSetLabel(), "Niveaux : Korvalin");
  // The choice wraps round: Up from the first entry, Korvalin, goes to the last, which is
  // Printemps here as there are only two.
  w.Key(SDLK_UP);
  EXPECT_EQ(w.game.MenuSetLabel(), "Niveaux : Printemps");
  EXPECT_EQ(w.menu->box().Text(), "Zoé");  // the name is not touched
  w.Key(SDLK_RETURN);
  EXPECT_FALSE(w.menu->Visible());
  // Playing hands the game the folder of the chosen set.
  EXPECT_EQ(w.game.LevelSetPath, f.dir() / "sets" / "Printemps");
}

}  // namespace
}  // namespace korvalin
