// Korvalin: the game binary. It reads the command line and the player's settings, finds the
// content, and hands the window, the sound and the clock to the games or to the replay viewer.
#include <SDL.h>

#include <iostream>
#include <memory>
#include <string>

#include "core/filled.h"
#include "core/tr.h"
#include "data/language.h"
#include "data/level_sets.h"
#include "data/settings.h"
#include "data/user_files.h"
#include "display/soft_display.h"
#include "online/online_choice.h"
#include "online/player_key.h"
#include "online/sender.h"
#include "online/submit.h"
#include "platform/headless/headless_game.h"
#include "platform/sdl/compose_cache.h"
#include "platform/sdl/frame_digest.h"
#include "platform/sdl/replay_viewer.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_games.h"
#include "platform/sdl/sdl_platform.h"
#include "replay/kept.h"
#include "shell/game.h"
#include "shell/kept_settings.h"
#include "shell/launch.h"

int main(int argc, char** argv) {
  using namespace korvalin;
  const CommandLine cl = ParseCommandLine(argc, argv);
  // The language first, so that every line is in it, even a mistake in the options. The
  // catalogues stand beside the content (locale/ in a build, share/locale installed).
  if (const std::string langWhy = ChooseLanguage(
          cl.language, LanguageFolder(cl, ExecutableFolder(argv[0]), KORVALIN_DATA_RELATIVE));
      !langWhy.empty())
    std::cerr << "korvalin: " << langWhy << '\n';
  switch (cl.action) {
    case CommandLine::Action::Help:
      std::cout << UsageText();
      return 0;
    case CommandLine::Action::Version:
      std::cout << "korvalin " KORVALIN_VERSION "\n";
      return 0;
    case CommandLine::Action::Error:
      std::cerr << "korvalin: "
                << Filled(Tr("{1} (essayez korvalin --help)"), {CommandLineError(cl)}) << '\n';
      return 2;
    case CommandLine::Action::Play:
      break;
  }
  // The switches the player left: a damaged file means the defaults, said once.
  std::string warning;
  Settings settings = Settings::Load(Settings::DefaultFile(), &warning);
  if (!warning.empty()) std::cerr << "korvalin: " << warning << '\n';
  if (cl.online) {
    std::string said;
    const bool kept = online::KeepServerChoice(*cl.online, settings, said);
    (kept ? std::cout : std::cerr) << "korvalin: " << said << '\n';
    return kept ? 0 : 1;
  }
  std::string offlineWhy;
  const auto server = online::ChosenServer(cl.server, settings, offlineWhy);
  if (!offlineWhy.empty())
    std::cerr << "korvalin: " << Filled(Tr("{1} ; jeu hors ligne"), {offlineWhy}) << '\n';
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
  const UserFolders user = ChooseUserFolders(place->folder.path, place->folder.installed);
  const std::filesystem::path outbox =
      (user.data.empty() ? place->folder.path : user.data) / "outbox";
  // The key is read (or made) only when a game may be sent: not to watch a replay or test a
  // level.
  const bool sends = server && (cl.submit || (!cl.testPlay && !cl.replay));
  std::optional<std::string> key;
  if (sends) {
    std::string keyWhy;
    key = online::LoadOrMakeKey(online::DefaultKeyFile(), keyWhy);
    if (!key)
      std::cerr << "korvalin: "
                << Filled(Tr("{1} ; les parties sont gardées dans {2} et ne sont pas envoyées"),
                          {keyWhy, outbox.string()})
                << '\n';
  }
  if (cl.submit) {
    if (!server || !key) {
      if (!server)
        std::cerr << "korvalin: "
                  << Tr("--submit : aucun serveur n'est réglé (korvalin --online URL, ou "
                        "--server URL)")
                  << '\n';
      return 1;
    }
    HeadlessGame finder;
    finder.game.AppPath = place->folder.path;
    finder.game.UserPath = user.data;
    finder.game.LevelSetPath = place->levelSet;
    std::string missing;
    const auto file = replay::FindReplay(finder.game, *cl.submit, missing);
    if (!file) {
      std::cerr << "korvalin: " << Filled(Tr("--submit {1} : {2}"), {*cl.submit, missing}) << '\n';
      return 1;
    }
    return online::SubmitGame({*server, *key, *file, outbox}, std::cout, std::cerr);
  }
  // Games are sent from a thread of their own; it stops when the program ends.
  std::unique_ptr<online::Sender> sender;
  if (sends && key) {
    online::SenderSetup setup;
    setup.outbox = outbox;
    setup.server = *server;
    setup.key = *key;
    setup.note = [](const std::string& line) { std::cerr << "korvalin: " << line << '\n'; };
    sender = std::make_unique<online::Sender>(std::move(setup));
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
    const Services services{display, sound, media, clock, window};
    if (cl.replay) {
      const replay::ViewerSetup setup{*cl.replay, folder, place->levelSet, user, KORVALIN_VERSION};
      status = replay::WatchReplay(setup, services, window, pacer, digest);
    } else {
      Launch launch{folder, place->levelSet, cl, user, settings, kept, KORVALIN_VERSION, {}, {}};
      if (sender) {
        launch.sendGame = [&](const std::string& bytes) {
          std::string keepWhy;
          if (!sender->Post(bytes, keepWhy))
            std::cerr << "korvalin: "
                      << Filled(Tr("la partie n'est pas gardée pour l'envoi : {1}"), {keepWhy})
                      << '\n';
        };
        launch.sentGameLine = [&] { return sender->LastLine(); };
      }
      status = PlayGames(launch, services, window, display, clock, pacer, digest);
    }
  }
  SDL_Quit();
  return status;
}
