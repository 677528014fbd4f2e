// The menu window's logic: the saved name, "Jouer", "Quitter", its two one-tick timers.
#include "shell/game.h"

namespace korvalin {

void Game::MenuLoad() {}
void Game::MenuNameChanged(const std::string& text) {
  menuName = text;
}
void Game::MenuJouer() {
  SetTimer(TimerId::MenuTimer1, true);
}
void Game::MenuQuitter() {}
void Game::OnMenuStartTimer() {
  StartStep();
}
void Game::OnMenuMusicTimer() {
  SetTimer(TimerId::MenuTimer2, false);
}

}  // namespace korvalin
