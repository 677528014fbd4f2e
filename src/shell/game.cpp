#include "shell/game.h"

#include "data/paths.h"

namespace korvalin {

Game::Game(Services services, std::uint64_t seed) : sys(services), rng(seed) {}

void Game::ResetGameFields(bool demo) {
  RandomLevels = false;
  LevelPoints = 0;
  BankedPoints = 0;
  Score = 0;
  PaddleSize = 0;
  Lives = 5;
  LevelNumber = 1;
  DemoMode = demo;
  Paused = false;
  GameOver = kFalse;
  HighScoreSaved = false;
  LevelLoaded = false;
}

void Game::SetTimer(TimerId id, bool on) {
  timers.SetOn(id, on, sys.clock.NowMs());
}

void Game::EnsureGameWindow() {
  if (gameWindowCreated) return;
  gameWindowCreated = true;
  for (int i = 0; i < kTimerCount; ++i) {
    const auto id = static_cast<TimerId>(i);
    if (id == TimerId::MenuTimer1 || id == TimerId::MenuTimer2) continue;
    if (TimerDefOf(id).onWhenWindowCreated) SetTimer(id, true);
  }
}

std::filesystem::path Game::GamePath(const std::string& relative) const {
  return GamePathIn(AppPath, relative);
}

std::filesystem::path Game::ResolveGamePathOrThrow(const std::string& relative) const {
  if (auto found = ResolveGamePath(AppPath, relative)) return *found;
  throw GameError("missing file " + GamePath(relative).string());
}

std::optional<std::filesystem::path> Game::SetOrGameFile(const std::string& relative) const {
  if (!LevelSetPath.empty())
    if (auto own = ResolveGamePath(LevelSetPath, relative)) return own;
  return ResolveGamePath(AppPath, relative);
}

bool Game::GameFileExists(const std::string& relative) const {
  return ResolveGamePath(AppPath, relative).has_value();
}

}  // namespace korvalin
