// Game start, lost balls, cleared levels.
#include "shell/game.h"

namespace korvalin {

void Game::NewGameSetup() {}
void Game::LoseLife() {}
void Game::NextLevelCheck() {}

}  // namespace korvalin
