// The ball step and the collision pass.
#include "shell/game.h"

namespace korvalin {

void Game::StepBall() {}
void Game::Collide() {}

}  // namespace korvalin
