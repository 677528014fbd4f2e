// The idle timer that hands the game to the computer, and the visitor's one-minute timer.
#include "shell/game.h"

namespace korvalin {

void Game::OnIdleTimer() {
  SetTimer(TimerId::Timer1, false);
}
void Game::OnVisitorTimer() {
  SetTimer(TimerId::Timer_Attente1, false);
}

}  // namespace korvalin
