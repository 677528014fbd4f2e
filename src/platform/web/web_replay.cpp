/*
 * Plays a recording back through a Game whose input is the recorded events, while the page's own
 * input only steers the viewing. Loading and starting can each refuse the replay; otherwise one
 * loop polls the keys, applies them to the controls and steps the player. The refusals and the
 * normal end all report to the page before the status is returned.
 */
#include "platform/web/web_replay.h"

#include <emscripten.h>

#include <deque>
#include <filesystem>

#include "platform/web/web_platform.h"
#include "replay/player.h"
#include "replay/viewer_controls.h"

// The line above the canvas while watching, and how the replay ended: 0 a whole game, 1 one
// refused or drifting, 2 one the viewer stopped, 3 a file cut short.
EM_JS(void, korvalin_replay_note, (const char* text),
      { Module.korvalinReplayNote(UTF8ToString(text)); });
EM_JS(void, korvalin_replay_ended, (int how, const char* message, int score, int level, int passes),
      { Module.korvalinReplayEnded(how, UTF8ToString(message), score, level, passes); });

namespace korvalin {

int WatchReplayInPage(const std::string& file, const std::string& programFolder,
                      const std::string& setFolder, const std::string& cacheFolder,
                      Services services, WebPacer& pacer) {
  std::string why;
  std::filesystem::path levelSet = setFolder;
  const auto loaded = replay::LoadForGame(file, KORVALIN_VERSION, programFolder, levelSet, why);
  if (!loaded) {
    korvalin_replay_ended(1, why.c_str(), 0, 0, 0);
    return 1;
  }
  replay::ReplayInput input(*loaded);
  // The game gets the recorded input instead, so the page's keys reach only the viewer's controls.
  InputSource& page = services.input;
  Game game({services.display, services.sound, services.media, services.clock, input});
  game.AppPath = programFolder;
  game.UserPath = game.CachePath = cacheFolder;
  game.LevelSetPath = levelSet;
  replay::Player player(game, *loaded, input);
  if (const std::string error = player.Start(); !error.empty()) {
    korvalin_replay_ended(1, error.c_str(), 0, 0, 0);
    return 1;
  }
  replay::ViewerControls controls;
  std::string note;
  auto status = replay::Player::Status::Playing;
  std::deque<InputEvent> keys;
  try {
    while (status == replay::Player::Status::Playing && !controls.quit) {
      keys.clear();
      page.Poll(keys);
      // Cleared on each turn, so a step asked for during a pause lets one pass through and the
      // next turn waits again.
      controls.step = false;
      for (const InputEvent& k : keys) controls.Apply(k);
      pacer.SetSpeed(controls.speed);
      if (controls.Note() != note) {
        note = controls.Note();
        korvalin_replay_note(note.c_str());
      }
      if (controls.paused && !controls.step) {
        // Waiting also moves the pacer's next frame to now, so no catching up follows a long
        // pause.
        pacer.Wait(10);
        continue;
      }
      status = player.Step();
      game.soundLog.clear();
      game.musicLog.clear();
    }
  } catch (const ProgramEnd&) {
    // A program end raised by the replayed game counts as a whole replay, not a failure.
    status = replay::Player::Status::Finished;
  }
  game.sys.media.Send("close sequence");
  using S = replay::Player::Status;
  // A status still at Playing means the viewer quit, which falls through to 2.
  const int how = status == S::Finished ? 0 : status == S::Drifted ? 1 : status == S::Cut ? 3 : 2;
  korvalin_replay_ended(how, player.Message().c_str(), game.Score, game.LevelNumber,
                        static_cast<int>(player.Passes()));
  return status == S::Drifted ? 1 : 0;
}

}  // namespace korvalin
