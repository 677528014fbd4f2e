// Korvalin in the browser: the page has unpacked the content into /korvalin and mounted the
// player's files (IndexedDB) on the home folder before this starts. The menu is the page's
// form; its rules are the game's own, driven from here.
#include <emscripten.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <string>

#include "data/language.h"
#include "data/settings.h"
#include "data/user_files.h"
#include "platform/web/web_display.h"
#include "platform/web/web_platform.h"
#include "platform/web/web_replay.h"
#include "replay/kept.h"
#include "replay/recorder.h"
#include "shell/game.h"
#include "shell/kept_settings.h"

// The form's state, from the page: the name typed, and whether "Jouer" or "Quitter" was pressed
// (1, 2; 0 for neither, taken once read).
EM_JS(void, korvalin_menu_name, (char* text, int size),
      { stringToUTF8(Module.korvalinMenu.name, text, size); });
EM_JS(int, korvalin_menu_action, (), {
  const a = Module.korvalinMenu.action;
  Module.korvalinMenu.action = 0;
  return a;
});
// What the form shows, by the menu's rules.
EM_JS(void, korvalin_menu_show, (const char* name, const char* prompt, int playEnabled),
      { Module.korvalinMenuShow(UTF8ToString(name), UTF8ToString(prompt), playEnabled != 0); });
EM_JS(void, korvalin_ended, (int status), { Module.korvalinEnded(status); });
// Where the game stands after each pass, for the page's Escape: 0 playing, 1 paused, 2 over;
// and the passes run, drawn or not.
EM_JS(void, korvalin_play_state, (int state), {
  Module.korvalinPlayState = state;
  Module.korvalinPasses = (Module.korvalinPasses | 0) + 1;
});
// The menu sleeps until `ms` have passed or the form changed, whichever comes first.
EM_ASYNC_JS(void, korvalin_menu_wait, (int ms), {
  await new Promise(function(resolve) {
    function wake() {
      clearTimeout(timer);
      Module.korvalinMenuWake = null;
      resolve();
    }
    const timer = setTimeout(wake, ms);
    Module.korvalinMenuWake = wake;
  });
});
// The published set the page unpacked to be played (/play/?set=ID) or that a watched replay was
// played on; empty for the game's own levels.
EM_JS(void, korvalin_level_set, (char* text, int size),
      { stringToUTF8(Module.korvalinLevelSet || "", text, size); });
// A finished game's replay, kept already as on the desktop (last.kvr, the top-10 ones): the page
// lists it and, when the player sends games, puts a served one in the outbox.
EM_JS(void, korvalin_game_recorded, (const char* bytes, int size, int served), {
  if (Module.korvalinGameRecorded)
    Module.korvalinGameRecorded(HEAPU8.slice(bytes, bytes + size), served != 0);
});
// The levels' pictures, music and sounds come after the menu's (web/loading.js): "Jouer" waits
// for them, with the page's bar, if they have not all come yet.
EM_ASYNC_JS(void, korvalin_wait_for_content, (), { await Module.korvalinWaitForContent(); });
// The replay the page fetched to be watched, in the game's files; empty for a game.
EM_JS(void, korvalin_replay_file, (char* text, int size),
      { stringToUTF8(Module.korvalinReplay || "", text, size); });

namespace {

using namespace korvalin;

const char* const kContent = "/korvalin";
// The longest the menu sleeps with no timer due.
constexpr std::int32_t kLongestMenuWaitMs = 1000;

std::string TakeMenuName() {
  // Room for far more than the box's twelve characters: the rules cut the rest.
  char text[256] = {};
  korvalin_menu_name(text, sizeof text);
  return text;
}

int Play() {
  WebDisplay display;
  display.RecordDraws(false);
  WebSound sound;
  WebMedia media;
  WebPacer pacer;
  VirtualClock clock(&pacer);
  WebInput input;
  static WebFileGuard files;
  SetSharedFileGuard(&files);
  const UserFolders user = ChooseUserFolders(kContent, /*installed=*/true);
  char replayFile[512] = {};
  korvalin_replay_file(replayFile, sizeof replayFile);
  char levelSet[256] = {};
  korvalin_level_set(levelSet, sizeof levelSet);
  if (replayFile[0] != '\0')
    return WatchReplayInPage(replayFile, kContent, levelSet, user.cache,
                             {display, sound, media, clock, input}, pacer);
  std::string warning;
  Settings settings = Settings::Load(Settings::DefaultFile(), &warning);
  if (!warning.empty()) std::cerr << "korvalin: " << warning << '\n';
  const auto seed =
      static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  replay::Recorder recorder(input);
  Game game({display, sound, media, clock, recorder}, seed);
  game.startSwitches = ReadSwitches(settings);
  SwitchKeeper keeper(settings);
  game.AppPath = kContent;
  if (levelSet[0] != '\0') {
    game.LevelSetPath = levelSet;
    game.menuSetFixed = std::filesystem::path(levelSet).filename().string();
  }
  game.UserPath = user.data;
  game.CachePath = user.cache;
  recorder.Attach(game, KORVALIN_VERSION);
  recorder.onFinished = [&](const replay::Finished& f) {
    replay::Keep(game, f, std::cerr);
    korvalin_game_recorded(f.bytes.data(), static_cast<int>(f.bytes.size()), f.served ? 1 : 0);
  };
  auto dropLogs = [&] {
    game.soundLog.clear();
    game.musicLog.clear();
  };
  try {
    try {
      game.settings = &settings;
      game.MenuLoadSets({});
      game.MenuLoad();
      std::string shown = game.menuName;
      korvalin_menu_show(game.menuName.c_str(), game.MenuPrompt(), game.menuPlayEnabled);
      // The menu wakes for the form or the next due timer of the game window, and sleeps
      // through the ticks nobody sees or hears before the game starts (run on waking, each at
      // its own time), as the desktop's menu does.
      std::uint32_t last = pacer.RealMs();
      while (!game.gameStarted) {
        const std::int32_t due = game.MsUntilNextTimerBeforeStart();
        korvalin_menu_wait(due < 0 ? kLongestMenuWaitMs : std::min(due, kLongestMenuWaitMs));
        if (const std::string typed = TakeMenuName(); typed != shown) {
          game.MenuNameChanged(typed);
          shown = typed;
          korvalin_menu_show(game.menuName.c_str(), game.MenuPrompt(), game.menuPlayEnabled);
        }
        const int action = korvalin_menu_action();
        if (action == 1 && game.menuPlayEnabled) {
          korvalin_wait_for_content();
          game.MenuJouer();
        }
        if (action == 2) game.MenuQuitter();
        const std::uint32_t now = pacer.RealMs();
        game.RunTimersOver(clock, now - last);
        last = now;
        dropLogs();
      }
    } catch (const GameError& e) {
      std::cerr << "korvalin: " << e.what() << '\n';
      throw ProgramEnd{1};
    }
    while (game.RunPass()) {
      dropLogs();
      korvalin_play_state(game.GameOver != kFalse ? 2 : game.Paused ? 1 : 0);
      if (const std::string failed = keeper.Observe(game, std::nullopt); !failed.empty())
        std::cerr << "korvalin: the settings are not kept: " << failed << '\n';
      // A still pause screen: the next pass would draw this frame again, so it runs without
      // drawing; the game's time and its timers go on as the rules want.
      const bool quiet = game.NextPassWouldRepeat() && !input.HasPending();
      display.SetQuiet(quiet);
      pacer.SetQuiet(quiet);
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

// The page passes its language as --lang (lang.js): the browser's, or the player's choice.
std::string LanguageOption(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string(argv[i]) == "--lang") return argv[i + 1];
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  int status = 1;
  try {
    // The catalogue is in the content pack (/korvalin/locale); French without one.
    if (const std::string warning = ChooseLanguage(LanguageOption(argc, argv), kContent);
        !warning.empty())
      std::cerr << "korvalin: " << warning << '\n';
    status = Play();
  } catch (const std::exception& e) {
    std::cerr << "korvalin: " << e.what() << '\n';
  }
  korvalin_ended(status);
  return status;
}
