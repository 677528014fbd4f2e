// Korvalin: the game binary.
#include <SDL.h>

#include <chrono>
#include <iostream>
#include <string>

#include "data/level_sets.h"
#include "data/settings.h"
#include "data/user_files.h"
#include "display/soft_display.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_menu.h"
#include "platform/sdl/sdl_platform.h"
#include "shell/game.h"
#include "shell/launch.h"

namespace {

std::filesystem::path ExecutableFolder(const char* argv0) {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) exe = std::filesystem::absolute(argv0, ec);
  return exe.parent_path();
}

}  // namespace

int main(int argc, char** argv) {
  using namespace korvalin;
  const CommandLine cl = ParseCommandLine(argc, argv);
  switch (cl.action) {
    case CommandLine::Action::Help:
      std::cout << UsageText();
      return 0;
    case CommandLine::Action::Version:
      std::cout << "korvalin " KORVALIN_VERSION "\n";
      return 0;
    case CommandLine::Action::Error:
      std::cerr << "korvalin: " << cl.error << " (try korvalin --help)\n";
      return 2;
    case CommandLine::Action::Play:
      break;
  }
  const bool windowed = cl.windowed;
  ProgramFolder folder;
  if (cl.data) {
    std::error_code ec;
    if (!std::filesystem::is_directory(*cl.data, ec)) {
      std::cerr << "korvalin: --data " << cl.data->string() << ": no such folder\n";
      return 2;
    }
    if (!HoldsGameContent(*cl.data)) {
      std::cerr << "korvalin: --data " << cl.data->string()
                << ": not a Korvalin program folder (niveaux/niv00001.bri is missing)\n";
      return 2;
    }
    folder.path = std::filesystem::absolute(*cl.data, ec);
  } else if (auto found = FindProgramFolder(ExecutableFolder(argv[0]), KORVALIN_DATA_RELATIVE)) {
    folder = *found;
  } else {
    std::cerr << "korvalin: the game's content is neither beside the program nor in "
              << (ExecutableFolder(argv[0]) / KORVALIN_DATA_RELATIVE).lexically_normal().string()
              << "; name its folder with --data DIR\n";
    return 1;
  }
  // --levels: the set of this run, found before any window opens.
  std::filesystem::path levelSet;
  if (cl.levels) {
    std::string why;
    const auto found = ResolveLevelSet(*cl.levels, PlayerSetsFolder(), why);
    if (!found) {
      std::cerr << "korvalin: --levels " << why << '\n';
      return 2;
    }
    // The program folder named as a set is the game's own levels, its table where it always is.
    std::error_code ec;
    if (!std::filesystem::equivalent(*found, folder.path, ec)) levelSet = *found;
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
    // The settings kept between runs; the menu remembers its choice of levels there.
    std::string warning;
    Settings settings = Settings::Load(Settings::DefaultFile(), &warning);
    if (!warning.empty()) std::cerr << "korvalin: " << warning << '\n';
    Game game({display, sound, media, clock, window}, seed);
    game.AppPath = folder.path;
    const UserFolders user = ChooseUserFolders(folder.path, folder.installed);
    game.UserPath = user.data;
    game.CachePath = user.cache;
    game.LevelSetPath = levelSet;
    if (cl.levels) game.menuSetFixed = levelSet.empty() ? "Korvalin" : levelSet.filename().string();
    try {
      // The logs of what sounded serve the simulator; here they are dropped as they fill.
      auto dropLogs = [&] {
        game.soundLog.clear();
        game.musicLog.clear();
      };
      // The menu window: it waits for input and lets the game window's timers through
      // meanwhile, until "Jouer" has run the start step.
      try {
        if (cl.testPlay) {
          game.TestPlayStart();
          while (!game.gameStarted) {
            SDL_Delay(1);
            game.RunTimers();
          }
        } else {
          game.settings = &settings;
          game.MenuLoadSets(ListPlayerSets(PlayerSetsFolder()));
          SdlMenu menu(game);
          game.MenuLoad();
          menu.Show();
          while (!game.gameStarted) {
            menu.Turn(5);
            game.RunTimers();
            dropLogs();
          }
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
