// Star field, falling hazard, crossing visitor and the three explosions.
#include "shell/game.h"

namespace korvalin {

void Game::StepStars() {}
void Game::StepHazard() {}
void Game::StepVisitor() {}
void Game::DrawBlasts() {}

}  // namespace korvalin
