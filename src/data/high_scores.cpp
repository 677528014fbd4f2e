// The top-10 table kept in Hscore.kvx.
#include "shell/game.h"

namespace korvalin {

void Game::SaveHighScore() {
  HighScoreSaved = true;
}

}  // namespace korvalin
