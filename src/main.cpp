// Korvalin: the game binary.
#include <SDL.h>

#include <chrono>
#include <cstring>
#include <iostream>
#include <string>

#include "display/soft_display.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_menu.h"
#include "platform/sdl/sdl_platform.h"
#include "shell/game.h"

namespace {

std::filesystem::path ProgramFolder(const char* argv0) {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) exe = std::filesystem::absolute(argv0, ec);
  return exe.parent_path();
}

}  // namespace

int main(int argc, char** argv) {
  using namespace korvalin;
  bool windowed = false;
  std::filesystem::path data = ProgramFolder(argv[0]);
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--windowed") == 0) {
      windowed = true;
    } else if (std::strcmp(argv[i], "--data") == 0 && i + 1 < argc) {
      data = argv[++i];
    } else if (std::strcmp(argv[i], "--help") == 0) {
      std::cout << "Usage: korvalin [--windowed] [--data DIR]\n";
      return 0;
    } else {
      std::cerr << "korvalin: unknown option " << argv[i] << " (try --help)\n";
      return 2;
    }
  }
  if (SDL_Init(SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    std::cerr << "korvalin: SDL: " << SDL_GetError() << '\n';
    return 1;
  }
  int status = 0;
  {
    SdlMixer mixer;
    SdlWindow window(windowed);
    SoftDisplay display;
    display.RecordDraws(false);
    display.onSetUp = [&](SDL_Surface*) { window.Open(); };
    display.onPresent = [&](SDL_Surface* frame) { window.Show(frame); };
    display.onRelease = [&] { window.Release(); };
    SdlSound sound(mixer);
    SdlMedia media(mixer);
    RealClock clock;
    const auto seed =
        static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    Game game({display, sound, media, clock, window}, seed);
    game.AppPath = data;
    try {
      // The logs of what sounded serve the simulator; here they are dropped as they fill.
      auto dropLogs = [&] {
        game.soundLog.clear();
        game.musicLog.clear();
      };
      // The menu window: it waits for input and lets the game window's timers through
      // meanwhile, until "Jouer" has run the start step.
      try {
        SdlMenu menu(game);
        game.MenuLoad();
        menu.Show();
        while (!game.gameStarted) {
          menu.Turn(5);
          game.RunTimers();
          dropLogs();
        }
      } catch (const std::exception& e) {
        std::cerr << "korvalin: " << e.what() << '\n';
        throw ProgramEnd{1};
      }
      while (game.RunPass()) dropLogs();
      status = game.exitStatus;
    } catch (const ProgramEnd& end) {
      status = end.status;
    }
  }
  SDL_Quit();
  return status;
}
