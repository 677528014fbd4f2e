// Level files, their backgrounds, the bricks and the letters they hide.
#include "shell/game.h"

namespace korvalin {

void Game::LoadLevel() {
  LevelLoaded = true;
}
void Game::DrawBricks() {}
void Game::DrawLetters() {}

}  // namespace korvalin
