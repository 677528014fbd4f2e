/*
 * Plays games without a window, through the game's own menu calls and queued input, and keeps the
 * finished ones that the recorder marks as served. Start() gets a game going, then the input
 * helpers and Frames() move it along.
 */
#include "server/support/recorded_games.h"

namespace korvalin::testing {

RecordedGames::RecordedGames(const std::filesystem::path& content, std::uint64_t seed)
    : headless(seed, {.display = &display, .input = &recorder, .clockMusic = true}) {
  game.AppPath = content;
  game.UserPath = game.CachePath = scratch.path();
  recorder.onFinished = [this](const replay::Finished& f) {
    if (f.served) games.push_back(f);
  };
  recorder.Attach(game, KORVALIN_VERSION);
}

void RecordedGames::Start(const std::string& name, const std::string& startLevel, bool random) {
  game.MenuLoad();
  game.MenuNameChanged(name);
  game.menuStartLevel = startLevel;
  game.menuRandomLevel = random;
  game.MenuJouer();
  // Gives the timers up to 1000 steps to start the game, then returns either way.
  for (int i = 0; i < 1000 && !game.gameStarted; ++i) {
    headless.clock.Sleep(1);
    game.RunTimers();
  }
}

bool RecordedGames::Frames(long n) {
  for (long i = 0; i < n; ++i)
    if (!game.RunPass()) return false;
  return true;
}

void RecordedGames::Key(int key, int ch) {
  input.Queue(InputKind::KeyDown, key);
  if (ch != 0) input.Queue(InputKind::KeyPress, ch);
  input.Queue(InputKind::KeyUp, key);
}

void RecordedGames::LoseEveryBall() {
  // A round runs at most 332 passes (2 + 30 + 300), and the mouse ends it at 700 or 20 in turn.
  for (int i = 0; i < 30 && !game.HighScoreSaved; ++i) {
    Mouse(400);
    Frames(2);
    Click();
    Frames(30);
    Mouse(i % 2 ? 20 : 700);
    Frames(300);
  }
}

}  // namespace korvalin::testing
