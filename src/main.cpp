// Korvalin: the game binary.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

#include "data/atomic_file.h"
#include "data/level_sets.h"
#include "data/settings.h"
#include "data/user_files.h"
#include "display/soft_display.h"
#include "platform/sdl/compose_cache.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_menu.h"
#include "platform/sdl/sdl_platform.h"
#include "replay/kept.h"
#include "replay/player.h"
#include "replay/recorder.h"
#include "shell/game.h"
#include "shell/kept_settings.h"
#include "shell/launch.h"

namespace {

using namespace korvalin;

// The longest the menu or the pause screen sleeps without a look at the game's timers.
constexpr std::int32_t kLongestWaitMs = 1000;

// A hold on the display while no window of ours stands: without one, SDL would close its
// connection to the window system, and open it again, parsing Xlib's tables afresh.
class DisplayHold {
 public:
  DisplayHold() = default;
  DisplayHold(const DisplayHold&) = delete;
  DisplayHold& operator=(const DisplayHold&) = delete;
  ~DisplayHold() {
    if (held_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  void Take() {
    if (!held_) held_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  }

 private:
  bool held_ = false;
};

// For tests: KORVALIN_FRAME_DIGEST names a file that receives a digest of the last frame of
// each recorded game, and of a replay when it ends.
class FrameDigest {
 public:
  FrameDigest() {
    if (const char* file = std::getenv("KORVALIN_FRAME_DIGEST"); file != nullptr && *file != 0)
      file_ = file;
  }
  bool Wanted() const { return !file_.empty(); }
  void See(const SDL_Surface* frame) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    const auto* bytes = static_cast<const std::uint8_t*>(frame->pixels);
    for (int y = 0; y < frame->h; ++y)
      for (int x = 0; x < frame->w * 2; ++x)
        h = (h ^ bytes[y * frame->pitch + x]) * 0x100000001b3ull;
    last_ = h;
  }
  void Write() const {
    if (file_.empty()) return;
    char text[32];
    std::snprintf(text, sizeof text, "%016llx\n", static_cast<unsigned long long>(last_));
    std::string error;
    if (!WriteFileAtomically(file_, text, error)) std::cerr << "korvalin: " << error << '\n';
  }

 private:
  std::string file_;
  std::uint64_t last_ = 0;
};

// The replay viewer's line over the head-up row.
std::string ViewerNote(int speed, bool paused) {
  return "Replay \xc3\x97" + std::to_string(speed) + (paused ? "  pause" : "");
}

// The menu, then games until the program ends; every game is recorded.
// What a run plays: the game's content, the level set (empty: the game's own levels), the
// command line, the player's folders and kept settings.
struct Launch {
  std::filesystem::path folder, levelSet;
  const CommandLine& cl;
  UserFolders user;
  Settings& settings;
  PlayerSwitches kept;
};

int PlayGames(const Launch& launch, Services services, SdlMedia& media, SdlWindow& window,
              SoftDisplay& display, VirtualClock& clock, RealPacer& pacer, FrameDigest& digest) {
  replay::Recorder recorder(services.input);
  const auto seed =
      static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  Game game({services.display, services.sound, services.media, services.clock, recorder}, seed);
  game.startSwitches = launch.kept;
  SwitchKeeper keeper(launch.settings);
  game.AppPath = launch.folder;
  game.UserPath = launch.user.data;
  game.CachePath = launch.user.cache;
  game.LevelSetPath = launch.levelSet;
  if (launch.cl.levels)
    game.menuSetFixed = launch.levelSet.empty() ? "Korvalin" : launch.levelSet.filename().string();
  recorder.Attach(game, KORVALIN_VERSION);
  recorder.onFinished = [&](const replay::Finished& f) {
    // A test-play from the level editor keeps nothing of the player's.
    if (!launch.cl.testPlay) replay::Keep(game, f, std::cerr);
    if (f.served) digest.Write();
  };
  try {
    // The logs of what sounded serve the simulator; here they are dropped as they fill.
    auto dropLogs = [&] {
      game.soundLog.clear();
      game.musicLog.clear();
    };
    // Before the first pass the game's clock follows real time, and the window timers run,
    // each at its due time even when the wait before was longer.
    std::uint32_t last = pacer.RealMs();
    auto followRealTime = [&] {
      const std::uint32_t now = pacer.RealMs();
      game.RunTimersOver(clock, now - last);
      last = now;
      dropLogs();
    };
    try {
      if (launch.cl.testPlay) {
        game.TestPlayStart();
        while (!game.gameStarted) {
          SDL_Delay(1);
          followRealTime();
        }
      } else {
        // The menu window waits for input or the next due timer of the game window, until
        // "Jouer" has run the start step.
        game.settings = &launch.settings;
        game.MenuLoadSets(ListPlayerSets(PlayerSetsFolder()));
        DisplayHold holdsDisplay;
        std::optional<SdlMenu> menu(std::in_place, game);
        menu->UseControllers(&window.controllers());
        game.MenuLoad();
        menu->Show();
        // Looking for controllers takes a while; the menu is on the screen by then.
        window.controllers().Start();
        // The intro plays from memory while the menu waits; the game streams its music.
        media.KeepInMemory(true);
        while (!game.gameStarted) {
          ControllerInput& pads = window.controllers();
          pads.Update();
          // The menu sleeps through the ticks nobody sees or hears before the game starts
          // (the gear cycle's run on waking, at their times). With no controller plugged in,
          // one being plugged in is noticed at the menu's next waking, a second away at most.
          const std::int32_t due = game.MsUntilNextTimerBeforeStart();
          const std::int32_t wait =
              pads.Connected() != 0 ? std::min(pads.LookEveryMs(), kLongestWaitMs) : kLongestWaitMs;
          const auto until = static_cast<std::uint32_t>(due < 0 ? wait : std::min(due, wait));
          if (menu) {
            menu->Turn(until);
          } else {
            SDL_Delay(until);
          }
          // "Jouer": the intro's memory and the menu window go before the game window takes
          // its own. The display stays open for it meanwhile.
          if (menu && !menu->Visible()) {
            media.KeepInMemory(false);
            holdsDisplay.Take();
            menu.reset();
          }
          followRealTime();
        }
        media.KeepInMemory(false);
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
      // A still pause screen: the next pass would draw this frame again, so it runs without
      // drawing; the game's time and its timers go on as the rules want.
      display.SetQuiet(game.NextPassWouldRepeat() && !window.HasPendingEvents());
    }
    display.SetQuiet(false);
    recorder.Finish(replay::EndKind::Quit);
    return game.exitStatus;
  } catch (const ProgramEnd& end) {
    display.SetQuiet(false);
    recorder.Finish(replay::EndKind::Quit);
    return end.status;
  }
}

// korvalin --replay: the recorded game in the window, with sound and music. The viewer's keys
// steer the replay and never reach the game.
int WatchReplay(const std::string& what, const std::filesystem::path& folder,
                std::filesystem::path levelSet, const UserFolders& user, Services services,
                SdlWindow& window, RealPacer& pacer, FrameDigest& digest) {
  std::string why;
  std::optional<std::filesystem::path> file;
  {
    Game finder(services);
    finder.AppPath = folder;
    finder.UserPath = user.data;
    finder.LevelSetPath = levelSet;
    file = replay::FindReplay(finder, what, why);
    if (!file) {
      std::cerr << "korvalin: --replay " << what << ": " << why << '\n';
      return 1;
    }
    const auto loaded = replay::LoadForGame(*file, KORVALIN_VERSION, folder, levelSet, why);
    if (!loaded) {
      std::cerr << "korvalin: " << file->string() << ": " << why << '\n';
      return 1;
    }
    replay::ReplayInput input(*loaded);
    Game game({services.display, services.sound, services.media, services.clock, input});
    game.AppPath = folder;
    game.UserPath = user.data;
    game.CachePath = user.cache;
    game.LevelSetPath = levelSet;
    auto& display = static_cast<SoftDisplay&>(services.display);
    int speed = 1;
    bool paused = false;
    display.overlayX = 35;
    display.overlayY = 3;
    display.overlay = ViewerNote(speed, paused);
    replay::Player player(game, *loaded, input);
    try {
      if (const std::string error = player.Start(); !error.empty()) {
        std::cerr << "korvalin: " << file->string() << ": " << error << '\n';
        game.sys.display.ReleaseDirectX();
        return 1;
      }
      auto status = replay::Player::Status::Playing;
      bool quit = false;
      std::deque<InputEvent> keys;
      while (status == replay::Player::Status::Playing && !quit) {
        keys.clear();
        window.Poll(keys);
        bool step = false;
        for (const InputEvent& k : keys) {
          if (k.kind == InputKind::CloseRequested) quit = true;
          if (k.kind != InputKind::KeyDown) continue;
          if (k.code == vk::Escape) quit = true;
          if (k.code == vk::Space) paused = !paused;
          if (k.code == vk::Right && paused) step = true;
          if (k.code == '1' || k.code == '2' || k.code == '4' || k.code == '8')
            speed = k.code - '0';
        }
        pacer.SetSpeed(speed);
        if (const std::string note = ViewerNote(speed, paused); note != display.overlay) {
          display.overlay = note;
          // While paused no pass presents a frame: the same one again, with the new note.
          if (paused) {
            auto seen = std::move(display.onFrame);
            display.Present();
            display.onFrame = std::move(seen);
          }
        }
        if (paused && !step) {
          SDL_Delay(10);
          continue;
        }
        status = player.Step();
      }
      if (status != replay::Player::Status::Playing) digest.Write();
      int result = 0;
      if (status == replay::Player::Status::Finished) {
        std::cout << "korvalin: replay of " << file->string() << ": " << player.Message() << '\n';
      } else if (status != replay::Player::Status::Playing) {
        std::cerr << "korvalin: " << file->string() << ": " << player.Message() << '\n';
        result = status == replay::Player::Status::Drifted ? 1 : 0;
      }
      // The last frame stays a moment, unless the viewer ends it.
      for (int i = 0; i < 200 && !quit && !game.programEnded; ++i) {
        keys.clear();
        window.Poll(keys);
        for (const InputEvent& k : keys)
          if (k.kind == InputKind::CloseRequested || k.kind == InputKind::KeyDown) quit = true;
        SDL_Delay(10);
      }
      game.sys.media.Send("close sequence");
      game.sys.display.ReleaseDirectX();
      return result;
    } catch (const ProgramEnd& end) {
      return end.status;
    }
  }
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
    const UserFolders user = ChooseUserFolders(folder.path, folder.installed);
    const Services services{display, sound, media, clock, window};
    if (cl.replay) {
      status =
          WatchReplay(*cl.replay, folder.path, levelSet, user, services, window, pacer, digest);
    } else {
      Launch launch{folder.path, levelSet, cl, user, settings, kept};
      status = PlayGames(launch, services, media, window, display, clock, pacer, digest);
    }
  }
  SDL_Quit();
  return status;
}
