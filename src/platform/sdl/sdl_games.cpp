#include "platform/sdl/sdl_games.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <optional>

#include "core/filled.h"
#include "core/tr.h"
#include "data/level_sets.h"
#include "display/soft_display.h"
#include "platform/sdl/frame_digest.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_menu.h"
#include "platform/sdl/sdl_platform.h"
#include "replay/format.h"
#include "replay/kept.h"
#include "replay/recorder.h"

namespace korvalin {

namespace {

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

}  // namespace

int PlayGames(const Launch& launch, Services services, SdlWindow& window, SoftDisplay& display,
              VirtualClock& clock, RealPacer& pacer, FrameDigest& digest) {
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
  recorder.Attach(game, launch.gameVersion);
  // Online: the game whose line the game-over screen shows, until the next one begins.
  bool showSent = false;
  std::uint32_t sentDuringGame = 0;
  recorder.onFinished = [&](const replay::Finished& f) {
    // A test-play from the level editor keeps nothing of the player's.
    if (!launch.cl.testPlay) replay::Keep(game, f, std::cerr);
    if (f.served) digest.Write();
    if (f.served && !launch.cl.testPlay && launch.sendGame) {
      // The computer's games are not the player's to send.
      std::string why;
      const auto header = replay::ReadHeader(f.bytes, why);
      if (header && header->start != replay::StartKind::Computer) {
        launch.sendGame(f.bytes);
        showSent = f.ending.kind == replay::EndKind::GameOver;
        sentDuringGame = game.gamesStarted;
      }
    }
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
        game.menuStartLevel = std::to_string(launch.cl.testLevel);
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
          // "Jouer": the menu window goes before the game window takes its memory. The display
          // stays open for it meanwhile.
          if (menu && !menu->Visible()) {
            holdsDisplay.Take();
            menu.reset();
          }
          followRealTime();
        }
      }
    } catch (const std::exception& e) {
      std::cerr << "korvalin: " << e.what() << '\n';
      throw ProgramEnd{1};
    }
    while (game.RunPass()) {
      dropLogs();
      if (launch.sentGameLine) {
        if (showSent && game.gamesStarted != sentDuringGame) showSent = false;
        game.onlineLine = showSent ? launch.sentGameLine() : std::string();
      }
      const std::optional<bool> full =
          window.window() != nullptr ? std::optional<bool>(window.Fullscreen()) : std::nullopt;
      if (const std::string failed = keeper.Observe(game, full); !failed.empty())
        std::cerr << "korvalin: " << Filled(Tr("les réglages ne sont pas gardés : {1}"), {failed})
                  << '\n';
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

}  // namespace korvalin
