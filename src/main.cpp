// Korvalin: the game binary.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <string>

#include "data/settings.h"
#include "data/user_files.h"
#include "display/soft_display.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_menu.h"
#include "platform/sdl/sdl_platform.h"
#include "shell/game.h"
#include "shell/kept_settings.h"
#include "shell/launch.h"

namespace {

// The longest the menu or the pause screen sleeps without a look at the game's timers.
constexpr std::int32_t kLongestWaitMs = 1000;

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
  // The switches the player left: a damaged file means the defaults, said once.
  std::string warning;
  Settings settings = Settings::Load(Settings::DefaultFile(), &warning);
  if (!warning.empty()) std::cerr << "korvalin: " << warning << '\n';
  const PlayerSwitches kept = ReadSwitches(settings);
  const bool windowed = cl.windowed || !kept.fullscreen;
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
    game.startSwitches = kept;
    SwitchKeeper keeper(settings);
    game.AppPath = folder.path;
    const UserFolders user = ChooseUserFolders(folder.path, folder.installed);
    game.UserPath = user.data;
    game.CachePath = user.cache;
    try {
      // The logs of what sounded serve the simulator; here they are dropped as they fill.
      auto dropLogs = [&] {
        game.soundLog.clear();
        game.musicLog.clear();
      };
      // The menu window: it waits for input or the next due timer of the game window and
      // lets the timers through, until "Jouer" has run the start step.
      try {
        SdlMenu menu(game);
        window.controllers().Start();
        menu.UseControllers(&window.controllers());
        game.MenuLoad();
        menu.Show();
        while (!game.gameStarted) {
          ControllerInput& pads = window.controllers();
          pads.Update();
          const std::int32_t due = game.MsUntilNextTimer();
          const std::int32_t wait = std::min(pads.LookEveryMs(), kLongestWaitMs);
          menu.Turn(static_cast<std::uint32_t>(due < 0 ? wait : std::min(due, wait)));
          game.RunTimers();
          dropLogs();
        }
      } catch (const std::exception& e) {
        std::cerr << "korvalin: " << e.what() << '\n';
        throw ProgramEnd{1};
      }
      while (game.RunPass()) {
        dropLogs();
        const std::optional<bool> full =
            window.window() != nullptr ? std::optional<bool>(window.Fullscreen()) : std::nullopt;
        if (const std::string failed = keeper.Observe(game, full); !failed.empty())
          std::cerr << "korvalin: the settings are not kept: " << failed << '\n';
        // The pause screen stands still: wait for a key or a timer that changes it, not for
        // the next frame.
        while (game.PassWouldRepeat()) {
          const std::int32_t due = game.MsUntilNextTimer();
          if (window.WaitForEvent(due < 0 ? kLongestWaitMs : std::min(due, kLongestWaitMs))) break;
          if (!game.RunTimersUnseen()) break;
        }
      }
      status = game.exitStatus;
    } catch (const ProgramEnd& end) {
      status = end.status;
    }
  }
  SDL_Quit();
  return status;
}
