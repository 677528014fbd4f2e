// The paddle step; the computer player's move is made in the ball step.
#include "shell/game.h"

namespace korvalin {

std::int32_t Game::CursorX() {
  return sys.input.CursorX();
}
void Game::StepPaddle() {}

}  // namespace korvalin
