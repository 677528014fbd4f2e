// The options and pause screen with the legend of the falling objects.
#include "shell/game.h"

namespace korvalin {

void Game::DrawOptionsScreen() {}

}  // namespace korvalin
