// The game window's key, click and close handlers.
#include "shell/game.h"

namespace korvalin {

void Game::OnKeyDown(int) {}
void Game::OnKeyPress(int) {}
void Game::OnKeyUp(int) {}
void Game::OnClick() {}
void Game::OnCloseRequested() {}
void Game::StartNewGame() {}

}  // namespace korvalin
