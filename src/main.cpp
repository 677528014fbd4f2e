// Korvalin: the game binary. It reads the command line and the player's settings, finds the
// content, and hands the window, the sound and the clock to the games or to the replay viewer.
#include <SDL.h>

#include <iostream>
#include <string>

#include "data/level_sets.h"
#include "data/settings.h"
#include "data/user_files.h"
#include "display/soft_display.h"
#include "platform/sdl/compose_cache.h"
#include "platform/sdl/frame_digest.h"
#include "platform/sdl/replay_viewer.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_games.h"
#include "platform/sdl/sdl_platform.h"
#include "shell/game.h"
#include "shell/kept_settings.h"
#include "shell/launch.h"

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
  // The content and the level set, found before any window opens.
  std::string why;
  int refused = 0;
  const auto place = FindLaunchPlace(cl, ExecutableFolder(argv[0]), KORVALIN_DATA_RELATIVE,
                                     PlayerSetsFolder(), why, refused);
  if (!place) {
    std::cerr << "korvalin: " << why << '\n';
    return refused;
  }
  UseComposeCache();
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
    FrameDigest digest;
    if (digest.Wanted()) display.onFrame = [&](const SDL_Surface* frame) { digest.See(frame); };
    SdlSound sound(mixer);
    SdlMedia media(mixer);
    // The game's own time: 1000/60 ms a pass and the length of each fixed wait; the pacer
    // holds it to real time.
    RealPacer pacer;
    VirtualClock clock(&pacer);
    const std::filesystem::path& folder = place->folder.path;
    const UserFolders user = ChooseUserFolders(folder, place->folder.installed);
    const Services services{display, sound, media, clock, window};
    if (cl.replay) {
      const replay::ViewerSetup setup{*cl.replay, folder, place->levelSet, user, KORVALIN_VERSION};
      status = replay::WatchReplay(setup, services, window, pacer, digest);
    } else {
      const Launch launch{folder, place->levelSet, cl, user, settings, kept, KORVALIN_VERSION};
      status = PlayGames(launch, services, media, window, display, clock, pacer, digest);
    }
  }
  SDL_Quit();
  return status;
}
